#pragma once

#include <QWidget>

class QAbstractButton;

// The action row of a form: 16 pixels below the content, aligned to the end
// of the line, the optional cancel control then the submit button, 16 apart.
class FormActions : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of both.
    explicit FormActions(QAbstractButton *submitButton, QWidget *cancelButton = nullptr,
                         QWidget *parent = nullptr);

    QAbstractButton *submitButton() const { return _submit; }
    QWidget *cancelButton() const { return _cancel; }

private:
    QAbstractButton *_submit;
    QWidget *_cancel;
};
