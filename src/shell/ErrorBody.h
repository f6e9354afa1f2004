#pragma once

#include <QList>
#include <QWidget>

// The body of an error page: its children in a column aligned to the
// trailing edge, 16 pixels apart, then a "Home" text button that goes to
// "/". Control keys: "error-body", "error-body:home".
class ErrorBody : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the children.
    explicit ErrorBody(const QList<QWidget *> &children, QWidget *parent = nullptr);
};
