#include "forms/FormField.h"

#include <QWidget>

FormField::FormField(QString name, QVariant initialValue, QObject *parent)
    : QObject(parent), _name(std::move(name)), _initialValue(initialValue),
      _value(std::move(initialValue)) {}

QVariant FormField::transformedValue() const {
    return _transformer ? _transformer(_savedValue) : _savedValue;
}

void FormField::didChange(const QVariant &value) {
    _value = value;
    emit valueChanged(_value);
}

namespace {
bool isBlank(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().isEmpty();
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList().isEmpty();
    return false;
}
} // namespace

bool FormField::differ(const QVariant &a, const QVariant &b) {
    if (isBlank(a) && isBlank(b))
        return false;
    return a != b;
}

bool FormField::isChanged() const {
    return differ(_value, _initialValue);
}

void FormField::restore(const QVariant &value) {
    _value = value;
    emit valueRestored(_value);
}

bool FormField::validate(bool clearForcedError) {
    if (clearForcedError)
        _forcedError.reset();
    _errorText = _forcedError;
    if (!_errorText && _validator)
        _errorText = _validator(_value);
    return !_errorText.has_value();
}

void FormField::invalidate(const QString &errorText) {
    _forcedError = errorText;
    _errorText = errorText;
}

void FormField::setFocusTarget(QWidget *widget) {
    _focusTarget = widget;
}

QWidget *FormField::focusTarget() const {
    return _focusTarget.data();
}
