/*
 * Turns one reply buffer into a Kind or an exception. The pointer form of decode does the work:
 * the QByteArray overloads only pass on their bytes, and decodeSingle adds one check on the Kind
 * it gets back. The success decoder receives the same reader, already past the action byte.
 */
#include "ffi/CoreLibReply.h"

#include "ffi/CoreLibError.h"
#include "ffi/CoreLibInternalFault.h"
#include "ffi/CoreLibPanic.h"
#include "ffi/codec/WireReader.h"

#include <QStringList>

#include <stdexcept>

namespace {

// Lists the bytes in decimal, so 0x01 0xff gives "[1, 255]" and an empty buffer "[]".
std::string rawBytes(const uint8_t *data, qsizetype size) {
    QStringList bytes;
    bytes.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        bytes << QString::number(data[i]);
    return (QLatin1Char('[') + bytes.join(QLatin1String(", ")) + QLatin1Char(']')).toStdString();
}

} // namespace

CoreLibReply::Kind CoreLibReply::decode(const uint8_t *data, qsizetype size, bool hasErrorDecoder,
                                        const Decoder &onSuccess) {
    WireReader reader(data, size);
    const int action = reader.readU8();
    switch (action) {
    case 0:
        // A call without a result may pass an empty decoder; the payload is then left unread.
        if (onSuccess)
            onSuccess(reader);
        return Kind::Success;
    case 1:
        if (hasErrorDecoder)
            throw CoreLibError(reader.readText());
        // The whole buffer is dumped, action byte included, so the list starts with 1.
        throw CoreLibInternalFault("An error reply arrived for a call that has no error decoder: " +
                                   rawBytes(data, size));
    case 2:
        return Kind::EndOfStream;
    case 3:
        throw CoreLibPanic(reader.readText());
    default:
        throw CoreLibInternalFault(unsupportedMessage(action).toStdString());
    }
}

CoreLibReply::Kind CoreLibReply::decode(const QByteArray &reply, bool hasErrorDecoder,
                                        const Decoder &onSuccess) {
    return decode(reinterpret_cast<const uint8_t *>(reply.constData()), reply.size(),
                  hasErrorDecoder, onSuccess);
}

void CoreLibReply::decodeSingle(const uint8_t *data, qsizetype size, bool hasErrorDecoder,
                                const Decoder &onSuccess) {
    // Errors and panics have already thrown inside decode, so only the two Kinds reach this
    // comparison.
    if (decode(data, size, hasErrorDecoder, onSuccess) == Kind::EndOfStream)
        throw CoreLibInternalFault(unsupportedMessage(2).toStdString());
}

void CoreLibReply::decodeSingle(const QByteArray &reply, bool hasErrorDecoder,
                                const Decoder &onSuccess) {
    decodeSingle(reinterpret_cast<const uint8_t *>(reply.constData()), reply.size(),
                 hasErrorDecoder, onSuccess);
}

QString CoreLibReply::unsupportedMessage(int action) {
    return QStringLiteral("Unsupported message (action=%1)").arg(action);
}
