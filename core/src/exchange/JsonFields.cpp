/*
 * Turns JSON values into typed fields and throws one fixed ExchangeError sentence at the first
 * value out of shape. summaryOf() builds a folder's Summary out of textOf(), unsignedOf() and
 * enumNamed(), and all of them fail through damaged(), which does not return, so the code after a
 * check can rely on it.
 */
#include "exchange/JsonFields.h"

#include "exchange/ExchangeError.h"

#include <QUuid>

namespace tvmcore {

void JsonFields::damaged() const {
    throw ExchangeError(_damaged);
}

// Exact and case-sensitive. The length is passed along because a string_view need not end in a
// NUL.
bool JsonFields::matchesName(const QJsonValue &value, std::string_view name) const {
    return value.isString() &&
           value.toString() == QLatin1String(name.data(), qsizetype(name.size()));
}

uint64_t JsonFields::unsignedOf(const QJsonValue &value) const {
    if (value.isString()) {
        bool ok = false;
        const uint64_t parsed = value.toString().toULongLong(&ok);
        if (!ok)
            damaged();
        return parsed;
    }
    if (!value.isDouble())
        damaged();
    const double number = value.toDouble();
    // Written as a negated range so that NaN is refused too. A fraction does not survive the round
    // trip: 3.5 becomes 3, and 3.0 differs from 3.5.
    if (!(number >= 0 && number <= 9007199254740992.0) || double(qint64(number)) != number)
        damaged();
    return uint64_t(qint64(number));
}

QString JsonFields::textOf(const QJsonObject &json, const char *key) const {
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString())
        damaged();
    return value.toString();
}

Summary JsonFields::summaryOf(const QJsonValue &value) const {
    if (!value.isObject())
        damaged();
    const QJsonObject json = value.toObject();
    // A missing or malformed id parses to the null QUuid, which is refused below together with a
    // header above 65535.
    const QUuid id(json.value(QStringLiteral("id")).toString());
    const QString name = textOf(json, "name");
    const uint64_t header = unsignedOf(json.value(QStringLiteral("header")));
    if (id.isNull() || header > UINT16_MAX)
        damaged();
    return Summary{.header = uint16_t(header),
                   .id = id,
                   .name = name,
                   .cipher = enumNamed<Cipher>(json.value(QStringLiteral("cipher"))),
                   .kdf = enumNamed<KeyDerivation>(json.value(QStringLiteral("kdf"))),
                   .flags = unsignedOf(json.value(QStringLiteral("flags")))};
}

} // namespace tvmcore
