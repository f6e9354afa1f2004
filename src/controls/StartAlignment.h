#pragma once

#include <QObject>

class QLabel;
class QLineEdit;
class QWidget;

// Keeps a label's or a line edit's text at the start edge of its box in
// both directions. Left to itself, such a control places text by the text's
// own direction, so an English value in a right-to-left page would stick to
// the left.
class StartAlignment : public QObject {
    Q_OBJECT
public:
    // Aligns the label now and whenever its layout direction changes.
    static void apply(QLabel *label);
    static void apply(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void follow(QWidget *control);
    static void align(QWidget *control);
};
