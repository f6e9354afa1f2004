#pragma once

#include "forms/FormField.h"

#include <QColor>
#include <QLineEdit>

#include <functional>
#include <optional>

class FormKey;
class QValidator;

// The one-line entry of every text-like cell: frameless, registered in its
// form under its name. Enter runs onSubmitted and keeps the focus where it
// is. Read-only it stays selectable and scrolls sideways through a long value.
class SingleLineField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString name;
        FormKey *formKey = nullptr;
        bool autofocus = false;
        std::optional<QString> initialValue;
        std::function<void(const QString &)> onSubmitted;
        std::function<void(const QString &)> onChanged;
        // Restricts what can be typed; the field owns it.
        QValidator *inputFormatter = nullptr;
        FormField::Validator validator;
        bool obscureText = false;
        bool readOnly = false;
        bool monospace = false;
        std::optional<QString> hint;
        FormField::Transformer valueTransformer;
        std::optional<QColor> color;
        std::optional<QColor> hintColor;
        std::optional<Qt::LayoutDirection> textDirection;
        // Control key of the field.
        QString key;
    };

    explicit SingleLineField(Options options, QWidget *parent = nullptr);
    ~SingleLineField() override;

    FormField *formField() const { return _field; }

protected:
    void showEvent(QShowEvent *event) override;

private:

    Options _options;
    FormField *_field;
    bool _shownOnce = false;
};
