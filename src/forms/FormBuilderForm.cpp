/*
 * Keeps a form's fields in a list of guarded pointers, beside two maps by name: the values of
 * fields that left, and the baseline that changes are measured against. Registering sets the
 * baseline and can hand back a kept value; unregistering can store one. Saving, validating,
 * comparing and reading go through fields(), which drops pointers to fields already destroyed.
 */
#include "forms/FormBuilderForm.h"

#include "forms/FormField.h"

#include <QWidget>

FormBuilderForm::FormBuilderForm(bool clearValueOnUnregister, QObject *parent)
    : QObject(parent), _clearValueOnUnregister(clearValueOnUnregister) {}

void FormBuilderForm::registerField(FormField *field) {
    if (!_baseline.contains(field->name()))
        _baseline.insert(field->name(), field->initialValue());
    for (qsizetype i = 0; i < _fields.size(); ++i) {
        if (_fields[i] && _fields[i]->name() == field->name()) {
            _fields[i] = field;
            return;
        }
    }
    _fields.append(field);
    const auto kept = _kept.constFind(field->name());
    if (kept != _kept.cend()) {
        field->restore(*kept);
        _kept.erase(kept);
    }
}

void FormBuilderForm::unregisterField(FormField *field) {
    for (qsizetype i = 0; i < _fields.size(); ++i) {
        if (_fields[i] != field)
            continue;
        if (!_clearValueOnUnregister)
            _kept.insert(field->name(), field->value());
        _fields.removeAt(i);
        return;
    }
}

FormField *FormBuilderForm::field(const QString &name) const {
    for (const QPointer<FormField> &f : _fields)
        if (f && f->name() == name)
            return f;
    return nullptr;
}

QList<FormField *> FormBuilderForm::fields() const {
    QList<FormField *> live;
    for (const QPointer<FormField> &f : _fields)
        if (f)
            live.append(f);
    return live;
}

void FormBuilderForm::save() {
    for (FormField *f : fields())
        f->save();
}

// Runs on past a failure so that each field's validator is called; `valid` is still true only at
// the first failing one, which makes that the sole candidate for the focus.
bool FormBuilderForm::validate(bool focusFirstInvalid) {
    bool valid = true;
    for (FormField *f : fields()) {
        if (f->validate())
            continue;
        if (valid && focusFirstInvalid && f->focusTarget())
            f->focusTarget()->setFocus(Qt::OtherFocusReason);
        valid = false;
    }
    return valid;
}

bool FormBuilderForm::hasChanges() const {
    // Live values overwrite kept ones of the same name. A baseline name found in neither yields an
    // invalid QVariant, which is then compared with the baseline value.
    QHash<QString, QVariant> now = _kept;
    for (FormField *f : fields()) {
        if (f->hasPendingInput())
            return true;
        now.insert(f->name(), f->value());
    }
    // A row removed has left its name behind; a row added brings a new one.
    for (auto it = _baseline.cbegin(); it != _baseline.cend(); ++it)
        if (FormField::differ(now.value(it.key()), it.value()))
            return true;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!_baseline.contains(it.key()) && FormField::differ(it.value(), QVariant()))
            return true;
    return false;
}

void FormBuilderForm::rebase() {
    // Starting from the kept values drops names that neither a live field nor a kept value holds,
    // so a removed row stops counting as a change.
    _baseline = _kept;
    for (FormField *f : fields())
        _baseline.insert(f->name(), f->value());
}

FormBuilderForm::Values FormBuilderForm::values() const {
    Values out;
    for (FormField *f : fields())
        out.append({f->name(), f->transformedValue()});
    return out;
}
