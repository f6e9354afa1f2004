#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// A label over its value (small, monospaced, in the secondary text colour),
// with an optional trailing control 32 pixels further on.
class InfoPair : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `trailing`.
    InfoPair(const QString &label, const QString &value, QWidget *trailing = nullptr,
             QWidget *parent = nullptr);

    QLabel *label() const { return _label; }
    QLabel *value() const { return _value; }
    QWidget *trailing() const { return _trailing; }

private:
    QLabel *_label;
    QLabel *_value;
    QWidget *_trailing;
};
