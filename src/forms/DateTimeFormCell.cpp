#include "forms/DateTimeFormCell.h"

#include "controls/AppIconButton.h"
#include "controls/ControlCatalogue.h"
#include "forms/DateTimeField.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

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
        f.onChanged = [self](const std::optional<QDateTime> &date) {
            if (self->formField())
                self->formField()->didChange(date ? QVariant(*date) : QVariant());
        };
        return new DateTimeField(std::move(f));
    };
    o.trailingBuilder = [d](FormCell *cell, QWidget *) -> QWidget * {
        if (d.readOnly)
            return nullptr;
        AppIconButton::Options b;
        b.icon = DateTimeFormCell::clearGlyph;
        b.buttonKey = d.name + QStringLiteral("-clear");
        b.tooltip = controlCatalogue(cell).clearDate();
        auto *self = static_cast<DateTimeFormCell *>(cell);
        b.onPressed = [self] {
            self->dateField()->setDate(std::nullopt);
            if (self->formField())
                self->formField()->didChange(QVariant());
        };
        return new AppIconButton(std::move(b));
    };
    return o;
}
} // namespace

DateTimeFormCell::DateTimeFormCell(DateOptions options, QWidget *parent)
    : FormCell(cellOptions(options), parent), _dateOptions(std::move(options)),
      _field(new FormField(_dateOptions.name, _dateOptions.date, this)) {
    _field->setFocusTarget(dateField());
    connect(_field, &FormField::valueChanged, this, &DateTimeFormCell::updateClear);
    connect(_field, &FormField::valueRestored, this, [this](const QVariant &value) {
        dateField()->setDate(readDate(value));
        updateClear();
    });
    if (_dateOptions.formKey && _dateOptions.formKey->currentForm())
        _dateOptions.formKey->currentForm()->registerField(_field);
    updateClear();
}

DateTimeFormCell::~DateTimeFormCell() {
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
    return qobject_cast<AppIconButton *>(trailing());
}

void DateTimeFormCell::updateClear() {
    if (QWidget *trail = trailing())
        trail->setVisible(!_dateOptions.readOnly && date().has_value());
}
