#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <utility>

class FormField;

// The fields of one form by name, in registration order: saved, validated
// and read together. Registering under a name already taken replaces the
// earlier field; a field leaving unregisters only itself, never a newer one
// registered under its name. Without clearValueOnUnregister the value of a
// field that leaves is kept and given back to the next field of that name
// (a cell hidden and shown again keeps what was typed). The first value a
// name registers with is the form's baseline for it: a cell built again
// (a list section adding or removing a row) starts from what was typed, but
// the form still compares with what it showed first.
class FormBuilderForm : public QObject {
    Q_OBJECT
public:
    using Values = QList<std::pair<QString, QVariant>>;

    explicit FormBuilderForm(bool clearValueOnUnregister = false, QObject *parent = nullptr);

    void registerField(FormField *field);
    void unregisterField(FormField *field);

    FormField *field(const QString &name) const;
    QList<FormField *> fields() const;
    bool clearValueOnUnregister() const { return _clearValueOnUnregister; }

    // Every field's current value becomes its saved value.
    void save();
    // Runs every validator; the first invalid field takes the focus.
    bool validate(bool focusFirstInvalid = true);
    // Whether the values differ from the baseline: a registered field's
    // value or pending typing, or the value a field that left took with it.
    bool hasChanges() const;
    // The values now become the baseline (after a save, or when the person
    // threw the changes away).
    void rebase();
    // The saved values of the registered fields (after their transformers),
    // in registration order.
    Values values() const;

private:
    bool _clearValueOnUnregister;
    QList<QPointer<FormField>> _fields;
    QHash<QString, QVariant> _kept;
    QHash<QString, QVariant> _baseline;
};
