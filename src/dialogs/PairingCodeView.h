#pragma once

#include <QWidget>

// The short code of a pairing's key exchange as both devices show it: a
// sentence saying what to do with it, then the six digits large, in two
// groups of three so they are read aloud and compared easily.
class PairingCodeView : public QWidget {
    Q_OBJECT
public:
    PairingCodeView(const QString &instruction, const QString &code, const QString &key,
                    QWidget *parent = nullptr);

    // "123456" as shown: "123 456".
    static QString grouped(const QString &code);
};
