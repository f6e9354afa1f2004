#pragma once

#include "forms/FormErrors.h"
#include "forms/NameChangeEvent.h"
#include "forms/StateKey.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class FormActions;
class FormBuilderForm;
class FormKey;
class QVBoxLayout;

// The state every form shares: one submission pipeline over the cells of a
// form-builder form, the form's error map (which the cells show beside their
// labels), the shared validators and the form's own action row. The typed
// part (building the record and handing it over) is FormWidget<T>.
class FormWidgetState : public QWidget {
    Q_OBJECT
public:
    // A validator of the host or the state: the field's value in, a message
    // out when the value is not acceptable.
    using AsyncValidator = std::function<QCoro::Task<std::optional<QString>>(QVariant value)>;
    using Validators = QHash<QString, AsyncValidator>;
    // The saved values by field name, in registration order.
    using FormData = QList<std::pair<QString, QVariant>>;

    struct Options {
        // The form-builder form's key; required.
        FormKey *formKey = nullptr;
        // Lets a host outside the form reach this state.
        StateKey<FormWidgetState> *key = nullptr;
        std::optional<QString> autofocusField;
        Validators extraValidators;
        // The submit button's text; the literal "Submit" when absent.
        std::optional<QString> submitLabel;
        bool readOnly = false;
        bool submitEnabled = true;
        // Placed under the cells and above the action row; the form owns them.
        QList<QWidget *> children;
        std::function<void()> onCancel;
        bool showActions = false;
        bool clearValueOnUnregister = false;
    };

    explicit FormWidgetState(Options options, QWidget *parent = nullptr);
    ~FormWidgetState() override;

    // Saves and validates the cells, runs the extra validators one after
    // another, then the state's own check; builds the record and answers
    // what the owner answered. False when any check failed, the form went
    // away meanwhile, or another submission is still running.
    QCoro::Task<bool> submit();
    // Starts submit without waiting (Enter in a single-line cell).
    void onTextFieldSubmitted();

    // Hooks of the concrete form.
    virtual QCoro::Task<bool> validate();
    virtual Validators getStateValidators();

    // The host's validators with the state's written over them.
    Validators getExtraValidators();
    // The saved values, each absent value turned into the empty text.
    FormData getFormData() const;
    static QVariant dataValue(const FormData &data, const QString &field);

    const FormErrors &errors() const { return _errors; }
    void clearErrors();
    // Puts a message in the error map and shows it in the cells.
    void setError(const QString &field, const QString &message);
    // Takes a field's message out of the error map and off its cell.
    void removeError(const QString &field);
    bool nameAvailable() const { return _nameAvailable; }

    std::optional<QString> requiredValidator(const QString &field, const QVariant &value);
    std::optional<QString> nameValidator(const QVariant &value);
    void nameTakenHint(const NameChangeEvent &event);
    static std::optional<QString> getOptionalFieldValue(const FormData &data, const QString &field);
    bool isOptionalFieldEmpty(const std::optional<QString> &value) const;

    // A new action row: "form-submit" and, with onCancel, "form-cancel".
    FormActions *formActions();

    FormBuilderForm *form() const { return _form; }
    FormKey *formKey() const { return _options.formKey; }
    bool isReadOnly() const { return _options.readOnly; }
    std::optional<QString> autofocusField() const { return _options.autofocusField; }
    bool isSubmitting() const { return _submitting; }
    // Whether the person changed anything since the form was built (or
    // last saved): one comparison of every value with the form's baseline,
    // and the changes the concrete form keeps outside its cells.
    bool hasChanges() const;

signals:
    void errorsChanged();

protected:
    // Where a concrete form puts its cells, in order.
    QVBoxLayout *cellsLayout() const { return _cells; }
    // Changes kept outside the cells (tags, custom fields), none by default.
    virtual bool hasOwnChanges() const { return false; }
    // Builds the record from the values and hands it to the owner.
    virtual QCoro::Task<std::optional<bool>> submitRecord(FormData data) = 0;

    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showErrorsInCells();
    // The action row comes after every field in Tab order, however late the
    // cells were built.
    void keepActionsLast();

    Options _options;
    FormBuilderForm *_form;
    QVBoxLayout *_cells;
    QPointer<FormActions> _actions;
    FormErrors _errors;
    bool _nameAvailable = true;
    bool _submitting = false;
    bool _saving = false;
    bool _cancelled = false;
    bool _shownOnce = false;
};
