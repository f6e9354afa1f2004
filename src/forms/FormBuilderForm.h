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
// (a cell hidden and shown again keeps what was typed).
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
    // Whether any registered field holds another value than it started with.
    bool hasChanges() const;
    // The saved values of the registered fields (after their transformers),
    // in registration order.
    Values values() const;

private:
    bool _clearValueOnUnregister;
    QList<QPointer<FormField>> _fields;
    QHash<QString, QVariant> _kept;
};
