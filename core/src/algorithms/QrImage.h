#pragma once

#include <QByteArray>
#include <QString>

// QR-code pictures of texts, as PNG bytes.
class QrImage {
public:
    // Pixels per module and the white margin around the code, in modules.
    static constexpr int kModulePixels = 8;
    static constexpr int kQuietZone = 4;

    // Throws CoreAlgorithmError when the text is empty or too long.
    static QByteArray png(const QString &text);
};
