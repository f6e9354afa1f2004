#pragma once

#include "controls/AlertKind.h"

#include <QFrame>

// The inline tinted box with an icon that pages and dialogs use for
// warnings, notes and errors; the child takes the width left of the icon.
class Alert : public QFrame {
    Q_OBJECT
public:
    Alert(QWidget *child, AlertKind kind, QWidget *parent = nullptr);
    // An alert whose child is one wrapping plain-text line.
    Alert(const QString &text, AlertKind kind, QWidget *parent = nullptr);

    AlertKind kind() const { return _kind; }
    QWidget *child() const { return _child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AlertKind _kind;
    QWidget *_child;
};
