#pragma once

#include <QWidget>

#include <optional>

// The progress of an accept: the spinner with its message, the QR code of
// this device's pairing link when there is one, and the keep-open notice.
class PairAcceptPreloader : public QWidget {
    Q_OBJECT
public:
    PairAcceptPreloader(const QString &loadingMessage, const std::optional<QString> &pairingUrl,
                        QWidget *parent = nullptr);
};
