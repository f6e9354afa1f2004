/*
 * Joins a date field to a form's field. Edits travel from the DateTimeField through its callbacks
 * into the FormField, and restored values travel back from the FormField into the text. The two
 * can differ: the FormField starts with the raw stored value, the DateTimeField with what
 * readDate() makes of it. Text that names no date is not passed on as a value but shown as an
 * error.
 */
#include "forms/DateTimeFormCell.h"

#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "forms/DateTimeField.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/FormWidgetState.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// Tests the exact type held instead of letting QVariant convert, so a stored number is not taken
// for a date. "2029-08-01T00:00:00.000Z" is read; invalid dates and other texts give none.
std::optional<QDateTime> DateTimeFormCell::readDate(const QVariant &value) {
    if (value.metaType() == QMetaType::fromType<QDateTime>()) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional(dt) : std::nullopt;
    }
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return dt.isValid() ? std::optional(dt) : std::nullopt;
    }
    return std::nullopt;
}

namespace {
// The builders hold their own copy of d, because the constructor moves its options away once the
// base class has been built.
FormCell::Options cellOptions(const DateTimeFormCell::DateOptions &d) {
    FormCell::Options o;
    o.name = d.name;
    o.formKey = d.formKey;
    o.cellDecoration = d.cellDecoration;
    o.label = d.label;
    o.errorText = d.errorText;
    o.readOnly = d.readOnly;
    o.readOnlyPopupMenuItems = d.readOnlyPopupMenuItems;
    o.optional = true;
    o.key = d.name + QStringLiteral("-cell");
    o.fieldBuilder = [d](FormCell *cell) -> QWidget * {
        DateTimeField::Options f;
        f.name = d.name;
        f.date = DateTimeFormCell::readDate(d.date);
        f.readOnly = d.readOnly;
        f.format = d.format;
        auto *self = static_cast<DateTimeFormCell *>(cell);
        // A missing date goes to the form as an invalid QVariant, which is also what the clear
        // button sends.
        f.onChanged = [self](const std::optional<QDateTime> &date) {
            if (self->formField())
                self->formField()->didChange(date ? QVariant(*date) : QVariant());
        };
        f.onUnreadableChanged = [self] { self->showUnreadable(); };
        f.onSubmitted = d.onSubmitted;
        return new DateTimeField(std::move(f));
    };
    o.trailingBuilder = [d](FormCell *cell, QWidget *field) -> QWidget * {
        if (d.readOnly)
            return nullptr;
        AppIconButton::Options b;
        b.icon = DateTimeFormCell::clearGlyph;
        b.buttonKey = d.name + QStringLiteral("-clear");
        b.tooltip = controlCatalogue(cell).clearDate();
        auto *self = static_cast<DateTimeFormCell *>(cell);
        b.onPressed = [self] {
            // This also drops the unreadable mark, and with it the message, when the text named no
            // date. As setDate() reports no change, the form is told separately.
            self->dateField()->setDate(std::nullopt);
            if (self->formField())
                self->formField()->didChange(QVariant());
        };
        auto *dateField = static_cast<DateTimeField *>(field);
        // A typed date is cleared by deleting its text. Tab goes straight
        // on to the next cell, where a space typed on would otherwise press
        // this button and drop the date.
        b.skipTraversal = true;
        auto *clear = new AppIconButton(std::move(b));
        // A date is typed; the calendar or the month popup is the pointer's
        // way, beside it.
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        AppIconButton::Options pick;
        pick.icon = DateTimeFormCell::pickMonthGlyph;
        pick.buttonKey = d.name + QStringLiteral("-pick");
        pick.tooltip = d.label.value_or(QString());
        // Typing, or Alt+Down in the field, serves the keyboard.
        pick.skipTraversal = true;
        // The format is fixed when the field is made, so the kind of popup can be settled once
        // here.
        const bool month = dateField->isMonthEntry();
        pick.onPressed = [self, month] {
            if (month)
                self->dateField()->openMonthPicker();
            else
                self->dateField()->openCalendar();
        };
        layout->addWidget(new AppIconButton(std::move(pick)));
        layout->addWidget(clear);
        return row;
    };
    return o;
}
} // namespace

// _dateOptions is declared before _field, so the options have already been moved when _field is
// made; its name and date must come from _dateOptions, not from the emptied parameter.
DateTimeFormCell::DateTimeFormCell(DateOptions options, QWidget *parent)
    : FormCell(cellOptions(options), parent), _dateOptions(std::move(options)),
      _field(new FormField(_dateOptions.name, _dateOptions.date, this)) {
    _field->setFocusTarget(dateField());
    // A text that names no date is refused at submission, with its message;
    // the field keeps the value before it meanwhile.
    _field->setValidator([this](const QVariant &) -> std::optional<QString> {
        // The passed value is ignored: it is still the earlier one and says nothing about the
        // text, which only the date field knows.
        if (!dateField()->isUnreadable())
            return std::nullopt;
        showUnreadable();
        return QString();
    });
    // The guarded pointer makes the answer false once the date field is gone, should the question
    // still be asked then.
    QPointer<DateTimeField> typed(dateField());
    _field->setPendingInput([typed] { return typed && typed->holdsUnreadText(); });
    connect(_field, &FormField::valueChanged, this, &DateTimeFormCell::updateClear);
    // A restored value has to be written into the text, whereas valueChanged follows an edit the
    // field already shows, so there only the clear button is brought up to date.
    connect(_field, &FormField::valueRestored, this, [this](const QVariant &value) {
        dateField()->setDate(readDate(value));
        updateClear();
    });
    // Registration comes after the validator, the pending-input test and the connections, so the
    // form receives a field that is ready for use.
    if (_dateOptions.formKey && _dateOptions.formKey->currentForm())
        _dateOptions.formKey->currentForm()->registerField(_field);
    updateClear();
}

DateTimeFormCell::~DateTimeFormCell() {
    // Child objects are destroyed only after this body, so _field still exists while it is
    // unregistered. The form is looked up afresh, since it may have gone before the cell.
    if (_dateOptions.formKey && _dateOptions.formKey->currentForm())
        _dateOptions.formKey->currentForm()->unregisterField(_field);
}

std::optional<QDateTime> DateTimeFormCell::date() const {
    return dateField()->date();
}

DateTimeField *DateTimeFormCell::dateField() const {
    return static_cast<DateTimeField *>(field());
}

QWidget *DateTimeFormCell::clearButton() const {
    if (auto *button = qobject_cast<AppIconButton *>(trailing()))
        return button;
    // In an editable cell the trailing widget is a row with two icon buttons, so the search goes
    // by name to avoid finding the one that opens the popup. A read-only cell builds no such row.
    return trailing() ? trailing()->findChild<AppIconButton *>(_dateOptions.name +
                                                               QStringLiteral("-clear"))
                      : nullptr;
}

void DateTimeFormCell::showUnreadable() {
    // As every cell's message: in the form's error map, which its cells
    // show beside their labels; a cell outside a form shows it itself.
    const QString message = controlCatalogue(this).mustBeDate();
    const bool unreadable = dateField()->isUnreadable();
    FormWidgetState *form = nullptr;
    // Climbs from the parent to the nearest enclosing form and ends with null when there is none.
    for (QWidget *at = parentWidget(); at && !form; at = at->parentWidget())
        form = qobject_cast<FormWidgetState *>(at);
    // Once the text is readable, the form's error is removed only if it is still this message; a
    // different one under the same name stays.
    if (!form)
        setErrorText(unreadable ? std::optional(message) : std::nullopt);
    else if (unreadable)
        form->setError(_dateOptions.name, message);
    else if (form->errors().value(_dateOptions.name) == message)
        form->removeError(_dateOptions.name);
}

// Follows the value the field could read: a stored value that is no date leaves the button hidden,
// and half-typed text keeps it visible as long as an earlier date stands.
void DateTimeFormCell::updateClear() {
    if (QWidget *clear = clearButton())
        clear->setVisible(!_dateOptions.readOnly && date().has_value());
}
