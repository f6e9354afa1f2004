#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

// One value of a form-builder form, registered under its name by the control
// that edits it. Its validator answers a message when the value is invalid;
// the empty text marks it invalid without a text of its own (the form's
// error map then carries the message the cell shows).
class FormField : public QObject {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QVariant &value)>;
    using Transformer = std::function<QVariant(const QVariant &value)>;

    FormField(QString name, QVariant initialValue, QObject *parent = nullptr);

    const QString &name() const { return _name; }
    const QVariant &value() const { return _value; }
    const QVariant &initialValue() const { return _initialValue; }
    const QVariant &savedValue() const { return _savedValue; }
    // The saved value after the value transformer, when there is one.
    QVariant transformedValue() const;

    // The change operation: the value the person (or a control) chose.
    void didChange(const QVariant &value);
    void save() { _savedValue = _value; }
    // Whether the value is no longer the one the field started with; an
    // absent value and an empty one are the same.
    bool isChanged() const;
    // Whether two values differ as the person sees them: an absent value and
    // an empty one are the same.
    static bool differ(const QVariant &a, const QVariant &b);
    // Typing its control holds that is no value yet (a date typed halfway):
    // the form counts it as a change, though the value is unchanged.
    void setPendingInput(std::function<bool()> pending) { _pending = std::move(pending); }
    bool hasPendingInput() const { return _pending && _pending(); }

    void setValidator(Validator validator) { _validator = std::move(validator); }
    void setValueTransformer(Transformer transformer) { _transformer = std::move(transformer); }

    // Runs the validator; a forced error is dropped first unless kept.
    bool validate(bool clearForcedError = true);
    // Marks the field invalid with an error text of its own.
    void invalidate(const QString &errorText);
    bool hasError() const { return _errorText.has_value(); }
    std::optional<QString> errorText() const { return _errorText; }

    // The control that takes the focus when this field is the first invalid one.
    void setFocusTarget(QWidget *widget);
    QWidget *focusTarget() const;

signals:
    void valueChanged(const QVariant &value);
    // Set from outside (a form restoring a kept value); the control shows it.
    void valueRestored(const QVariant &value);

private:
    friend class FormBuilderForm;
    void restore(const QVariant &value);

    QString _name;
    QVariant _initialValue;
    QVariant _value;
    QVariant _savedValue;
    Validator _validator;
    Transformer _transformer;
    std::function<bool()> _pending;
    std::optional<QString> _errorText;
    std::optional<QString> _forcedError;
    QPointer<QWidget> _focusTarget;
};
