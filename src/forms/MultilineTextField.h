#pragma once

#include "forms/FormField.h"

#include <QWidget>

#include <functional>
#include <optional>

class FormKey;
class QLineEdit;
class QPlainTextEdit;
class QStackedLayout;

// The multi-line entry: monospaced, as tall as its text (one line at least).
// Obscured, it shows one masked line in place of the text; the form value is
// always the real text.
class MultilineTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString name;
        FormKey *formKey = nullptr;
        FormField::Validator validator;
        std::optional<QString> initialValue;
        bool autofocus = false;
        bool readOnly = false;
        std::function<void(const QString &)> onChanged;
        bool obscureText = false;
        QString key;
    };

    explicit MultilineTextField(Options options, QWidget *parent = nullptr);
    ~MultilineTextField() override;

    void setObscured(bool obscured);
    bool isObscured() const { return _obscured; }
    QString text() const;
    FormField *formField() const { return _field; }
    QPlainTextEdit *editor() const { return _editor; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // A new width wraps the text anew: the height follows, once the editor
    // has laid its text out for that width.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // As tall as the laid-out text, every wrapped line and the taller lines
    // of a fallback font (Japanese beside Latin) included.
    void fitHeight();
    void alignToStart();

    Options _options;
    FormField *_field;
    QStackedLayout *_stack;
    QPlainTextEdit *_editor;
    QLineEdit *_mask;
    bool _obscured = false;
    bool _shownOnce = false;
};
