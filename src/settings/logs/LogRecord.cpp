/*
 * Parses one log line into its level, target, timestamp and fields, or keeps it as raw text. The
 * other methods read only the fields and set the message apart from the rest. Callers check isRaw
 * first, since a raw record carries its text in raw.
 */
#include "settings/logs/LogRecord.h"

#include <QStringList>

namespace {

const QString messageKey = QStringLiteral("message");

} // namespace

LogRecord LogRecord::fromLine(QByteArrayView line) {
    std::optional<OrderedJson> parsed = OrderedJson::parse(line);
    LogRecord record;
    const auto textMember = [&parsed](const QString &name, QString &out) {
        const OrderedJson member = parsed->value(name);
        if (member.type() != OrderedJson::Type::String)
            return false;
        out = member.toString();
        return true;
    };
    // The test of parsed must come first, as textMember dereferences it. A member that fails may
    // leave the record half filled, so a fresh one is made for the raw line below.
    if (parsed && parsed->isObject() && textMember(QStringLiteral("level"), record.level) &&
        textMember(QStringLiteral("target"), record.target) &&
        textMember(QStringLiteral("timestamp"), record.timestamp)) {
        OrderedJson fields = parsed->value(QStringLiteral("fields"));
        if (fields.isObject()) {
            record.fields = std::move(fields);
            return record;
        }
    }
    LogRecord raw;
    raw.raw = QString::fromUtf8(line);
    raw.isRaw = true;
    return raw;
}

std::optional<QString> LogRecord::message() const {
    if (!fields.contains(messageKey))
        return std::nullopt;
    return valueText(fields.value(messageKey));
}

bool LogRecord::hasCustomFields() const {
    const QStringList &keys = fields.keys();
    // The message alone gives 1 > 1, so false; one other field without a message gives 1 > 0, so
    // true.
    return keys.size() > (keys.contains(messageKey) ? 1 : 0);
}

QString LogRecord::fieldsAsString() const {
    QStringList parts;
    const QStringList &keys = fields.keys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // {"message":"hi","port":80,"host":"h"} becomes "port=80, host=h".
        if (keys.at(i) != messageKey)
            parts.append(keys.at(i) + QLatin1Char('=') + valueText(fields.at(i)));
    }
    return parts.join(QStringLiteral(", "));
}

QString LogRecord::valueText(const OrderedJson &value) {
    // Strings appear without JSON quotes; other values keep their JSON form.
    if (value.type() == OrderedJson::Type::String)
        return value.toString();
    return QString::fromUtf8(value.toJson());
}
