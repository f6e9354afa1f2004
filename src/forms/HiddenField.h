#pragma once

#include <QVariant>
#include <QWidget>

class FormField;
class FormKey;

// An invisible form field carrying a value that another control chooses (a
// folder, an identity kind, a list); it changes only through its field's
// change operation and is never validated on its own.
class HiddenField : public QWidget {
    Q_OBJECT
public:
    HiddenField(const QString &name, FormKey *formKey, const QVariant &initialValue,
                QWidget *parent = nullptr);
    ~HiddenField() override;

    FormField *formField() const { return _field; }

private:
    FormKey *_formKey;
    FormField *_field;
};
