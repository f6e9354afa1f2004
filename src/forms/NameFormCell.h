#pragma once

#include "forms/FormCell.h"
#include "forms/NameChangeEvent.h"
#include "forms/SingleLineField.h"

#include <QCoro/QCoroTask>

class GlyphIcon;

// The name of a secret, folder or account, with a live availability check:
// every change is checked, and a free or taken mark shows beside the field.
// Checks answer in any order; only the answer for the newest text sets the
// mark and reports its event, so a slow answer for an older text never wins.
class NameFormCell : public FormCell {
    Q_OBJECT
public:
    static constexpr char32_t freeGlyph = 0xF0BE;
    static constexpr char32_t takenGlyph = 0xF8B6;
    static constexpr QRgb freeColor = 0xFF3970E9;
    static constexpr QRgb takenColor = 0xFFDE3730;

    using AvailabilityCheck = std::function<QCoro::Task<bool>(QString name)>;

    struct NameOptions {
        QString name = QStringLiteral("name");
        FormKey *formKey = nullptr;
        QString fieldKey = QStringLiteral("name-input");
        CellDecoration cellDecoration;
        std::optional<QString> label;
        std::optional<QString> errorText;
        bool readOnly = false;
        bool autofocus = false;
        std::optional<QString> initialValue;
        std::function<void(const QString &)> onSubmitted;
        FormField::Validator validator;
        AvailabilityCheck checkAvailability;
        std::function<void(const NameChangeEvent &)> onNameChanged;
        QString key;
    };

    explicit NameFormCell(NameOptions options, QWidget *parent = nullptr);

    SingleLineField *lineField() const { return static_cast<SingleLineField *>(field()); }
    // Checks the current text again, when what it is checked against changed
    // (another folder chosen beside it).
    void recheck();
    // Until the check of the text shown now has answered, checks it and
    // waits for that answer (a submission must not go on an older one).
    QCoro::Task<void> settle();
    // The availability mark, null when there is no check.
    GlyphIcon *availabilityIcon() const { return _icon; }

private:
    void nameChanged(const QString &text);
    QCoro::Task<void> check(QString text, quint64 number);

    NameOptions _nameOptions;
    GlyphIcon *_icon = nullptr;
    quint64 _checks = 0;
    // The number of the newest check that has answered.
    quint64 _answered = 0;
};
