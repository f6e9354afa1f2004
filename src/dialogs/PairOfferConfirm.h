#pragma once

#include "model/device/JoinedDevice.h"

#include <QWidget>

class QPushButton;

// The offering side once a device has joined the pairing and waits: the
// pairing's code, which the joining device shows too, and that device as it
// names itself, with its public id beside the name (the name is its own
// claim, the id is not). "The codes match" confirms; cancelling the dialog
// ends the pairing with nothing handed over.
class PairOfferConfirm : public QWidget {
    Q_OBJECT
public:
    PairOfferConfirm(const QString &code, JoinedDevice device, QWidget *parent = nullptr);

    const QString &code() const { return _code; }
    QPushButton *confirmButton() const { return _confirm; }

signals:
    void confirmed(const QString &code);

private:
    QString _code;
    QPushButton *_confirm;
};
