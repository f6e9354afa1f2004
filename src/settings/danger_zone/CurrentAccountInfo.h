#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;
class User;

// The signed-in account at the head of every danger-zone step: its name over
// its address in small monospaced text, in a bordered box.
class CurrentAccountInfo : public QWidget {
    Q_OBJECT
public:
    CurrentAccountInfo(const QString &name, const QString &address, QWidget *parent = nullptr);
    explicit CurrentAccountInfo(const User &user, QWidget *parent = nullptr);

    QString name() const;
    QString address() const;

private:
    QLabel *_name;
    ElidedLabel *_address;
};
