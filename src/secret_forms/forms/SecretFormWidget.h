#pragma once

#include "controls/PopupMenuCallback.h"
#include "forms/CellDecoration.h"
#include "forms/FormWidget.h"
#include "secret_forms/SecretFormContext.h"
#include "secret_forms/fields/SecretFormState.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class MultiLineFormCell;
class NameFormCell;
class QWidget;

// The parts every secret form shares, whatever its type: the form-builder
// form over the type's record and SecretFormState; the folder and name cells
// (editable modes); the comment and tags cells; the custom-field section with
// its gap; the add-field button and verify box; the form actions. The name is
// checked in the folder the folder cell names, and checked again when that
// cell changes. A concrete form adds its own cells between name and comment
// and builds its record.
class SecretFormBase : public FormWidgetState, public SecretFormState {
    Q_OBJECT
public:
    const SecretFormContext &context() const { return _context; }
    // The form's prefix of automation keys ("login").
    const QString &prefix() const { return _prefix; }
    NameFormCell *nameCell() const { return _nameCell; }
    bool hasOwnChanges() const override;

protected:
    SecretFormBase(const SecretFormContext &context, QString prefix, bool clearValueOnUnregister,
                   QWidget *parent);

    QCoro::Task<bool> validate() override;
    Validators getStateValidators() override;
    void secretFormChanged() override;

    // Sets up the state from the initial record (none when creating).
    void initState(std::optional<std::vector<QString>> tags, std::optional<UserData> userData,
                   std::optional<uint32_t> flags);

    // "prefix:part"
    QString key(const QString &part) const { return _prefix + QLatin1Char(':') + part; }
    // The read-only menu of a cell: "Copy value" of the value it was opened with.
    QList<PopupMenuCallback> copyMenu(std::optional<QString> value);
    // Whether a cell of this optional value is left out (read-only and empty).
    bool leftOut(const std::optional<QString> &value) const { return isOptionalFieldEmpty(value); }

    // The cells, in order. Own cells go between beginCells and endCells; the
    // decoration of each is given by cellDecoration(isLast). A secret whose
    // folder is fixed (an authenticator) has no folder cell: its name is
    // checked in that folder and its record goes there. The name field's key
    // is "prefix:name-input" unless another is given.
    void beginCells(std::optional<Summary> fixedFolder = std::nullopt,
                    std::optional<QString> nameKey = std::nullopt);
    CellDecoration cellDecoration(bool last);
    void addCell(QWidget *cell);
    // A notice, when given, stands under the custom fields and above the
    // edit actions; the form takes it.
    void endCells(std::optional<QString> comment, QWidget *notice = nullptr);
    // The "passphrase" cell: viewable, required, with the password assistant
    // when editable.
    void addPasswordCell(std::optional<QString> initialValue, bool last);

    // One of a form's own text cells. Its key is "prefix:" and keyPart; its
    // read-only menu copies the value it was opened with.
    struct CellSetup {
        QString name;
        QString keyPart;
        QString label;
        std::optional<QString> initialValue;
        bool required = false;
        bool last = false;
        // Takes the focus when the form's autofocus field is its name.
        bool autofocus = true;
        // Enter submits the form.
        bool submits = true;
        // Only the digits 0 to 9 get in, typed or pasted.
        bool digitsOnly = false;
    };
    void addTextCell(CellSetup setup);
    // A value hidden like a password, with the eye to show it.
    void addHiddenCell(CellSetup setup, bool assistant, bool pin);
    // The required "text" cell ("prefix:text-input"), hidden in the view
    // mode until shown.
    MultiLineFormCell *addSecretTextCell(const QString &label, std::optional<QString> initialValue,
                                         bool last);
    // An optional day, shown and copied with the skeleton ("yM", "yMd").
    void addDateCell(const QString &name, const QString &label, std::optional<QDateTime> date,
                     const QString &skeleton, bool last);

    // The custom fields with the comment cell's text, as the record keeps them.
    QCoro::Task<UserData> recordUserData(const FormData &data) const;

    // The folder the folder cell names now; the host's before there is one,
    // or the fixed folder of a form without that cell.
    Summary currentFolder() const;
    std::vector<QString> recordTags() const;
    static QString text(const FormData &data, const QString &field);
    static Summary folderOf(const FormData &data, const Summary &fallback);

private:
    template <typename CellOptions> void fillCellOptions(CellOptions &o, const CellSetup &setup);

    SecretFormContext _context;
    QString _prefix;
    NameFormCell *_nameCell = nullptr;
    std::optional<Summary> _fixedFolder;
    QWidget *_fieldsGap = nullptr;
    bool _firstCell = true;
};

// A secret form whose submission yields a Record; the host's handler takes
// any secret's record.
template <typename Record> class SecretFormWidget : public SecretFormBase {
public:
    const std::optional<Record> &initialValue() const { return _initial; }

protected:
    SecretFormWidget(const SecretFormContext &context, QString prefix, bool clearValueOnUnregister,
                     QWidget *parent)
        : SecretFormBase(context, std::move(prefix), clearValueOnUnregister, parent),
          _initial(context.template initial<Record>()), _onSubmit(context.onSubmit) {
        if (_initial)
            initState(_initial->tags, _initial->userData, _initial->flags);
        else
            initState(std::nullopt, std::nullopt, std::nullopt);
    }

    virtual QCoro::Task<Record> getFormDataType(FormData data) = 0;

    // The parts every record shares: folder, name (as typed), tags and flags.
    void fillShared(Record &record, const FormData &data) const {
        record.folder = folderOf(data, currentFolder());
        record.name = text(data, QStringLiteral("name"));
        record.tags = recordTags();
        record.flags = flags();
    }

    QCoro::Task<std::optional<bool>> submitRecord(FormData data) override {
        // Held by this task: the form may go while it runs.
        const SecretFormSubmit handler = _onSubmit;
        Record record = co_await getFormDataType(std::move(data));
        if (!handler)
            co_return std::nullopt;
        std::optional<bool> answer = co_await handler(SecretFormRecord(std::move(record)));
        co_return answer;
    }

private:
    std::optional<Record> _initial;
    SecretFormSubmit _onSubmit;
};
