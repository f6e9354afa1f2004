#pragma once

#include <QFont>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

// The title above a box: the text at the start, an optional text button at
// the far end.
class BoxTitle : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `action`.
    explicit BoxTitle(const QString &title, std::optional<QFont> style = {},
                      QAbstractButton *action = nullptr, QWidget *parent = nullptr);

    QLabel *title() const { return _title; }
    QAbstractButton *action() const { return _action; }

private:
    QLabel *_title;
    QAbstractButton *_action;
};
