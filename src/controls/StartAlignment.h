#pragma once

#include <QObject>

class QLabel;

// Keeps a label's text at the start edge of its box in both directions.
// A label left to itself places text by the text's own direction, so an
// English value in a right-to-left page would stick to the left.
class StartAlignment : public QObject {
    Q_OBJECT
public:
    // Aligns the label now and whenever its layout direction changes.
    static void apply(QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void align(QLabel *label);
};
