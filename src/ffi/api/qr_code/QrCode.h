#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

// QR-code images drawn by the core library.
class QrCode {
public:
    QrCode() = delete;

    // The image of `text` as encoded picture bytes.
    static QFuture<QByteArray> getQrImage(const QString &text);
};
