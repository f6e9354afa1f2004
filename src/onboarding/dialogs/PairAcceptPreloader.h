#pragma once

#include <QWidget>

#include <optional>

// The progress of an accept: the spinner with its message, the QR code of
// this device's pairing link when there is one, the pairing's code to
// compare once the devices have met, and the keep-open notice.
class PairAcceptPreloader : public QWidget {
    Q_OBJECT
public:
    PairAcceptPreloader(const QString &loadingMessage, const std::optional<QString> &pairingUrl,
                        const std::optional<QString> &code = std::nullopt,
                        QWidget *parent = nullptr);
};
