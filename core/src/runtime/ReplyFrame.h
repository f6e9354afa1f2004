#pragma once

#include <QByteArray>
#include <QString>

namespace tvmcore {

// The framing of every reply and stream event: an action byte, then the
// payload.
class ReplyFrame {
public:
    static QByteArray success(const QByteArray &payload = {});
    // The error and panic payloads are one text each.
    static QByteArray error(const QString &message);
    static QByteArray panic(const QString &message);
    static QByteArray streamEnd();
};

} // namespace tvmcore
