#pragma once

#include <QByteArray>
#include <QString>

class WireWriter;

namespace tvmcore {

// The framing of every reply and stream event: an action byte, then the
// payload.
class ReplyFrame {
public:
    static QByteArray success(const QByteArray &payload = {});
    // Starts a success frame in an empty writer: the payload is written
    // after it, and the writer's bytes are then the frame.
    static void beginSuccess(WireWriter &writer);
    // The error and panic payloads are one text each.
    static QByteArray error(const QString &message);
    static QByteArray panic(const QString &message);
    static QByteArray streamEnd();
};

} // namespace tvmcore
