/*
 * Builds the metadata of a secret about to be saved. Both getSecretMeta overloads take label, tags
 * and save time from fromRecord; kind, flags and favourite then follow fixed rules for a new
 * secret and the stored metadata for an edit.
 */
#include "secret_forms/SecretMetaBuilder.h"

#include "model/Clock.h"
#include "secret_forms/records/SecretFormRecord.h"

namespace SecretMetaBuilder {

namespace {
constexpr uint32_t verifyBit = 1;

SecretMeta fromRecord(const SecretFormRecord &record, const Clock &clock) {
    SecretMeta meta;
    meta.label = record.name().trimmed();
    meta.lastUpdated = timestampText(clock.microsecondsSinceEpoch());
    meta.tags = record.tags();
    return meta;
}
} // namespace

SecretMeta getSecretMeta(const SecretFormRecord &record, SecretType kind, const Clock &clock) {
    SecretMeta meta = fromRecord(record, clock);
    meta.kind = kind;
    meta.flags = record.flags() & verifyBit;
    meta.favorite = false;
    return meta;
}

SecretMeta getSecretMeta(const SecretFormRecord &record, const SecretMeta &stored,
                         const Clock &clock) {
    SecretMeta meta = fromRecord(record, clock);
    meta.kind = stored.kind;
    // Stored flags 6 with a record flag of 1 give 7; stored 7 with a record flag of 0 give 6.
    meta.flags = (stored.flags & ~verifyBit) | (record.flags() & verifyBit);
    meta.favorite = stored.favorite;
    return meta;
}

QString timestampText(qint64 microsecondsSinceEpoch) {
    // Floor division, so that times before 1970 keep a positive fraction.
    qint64 milliseconds = microsecondsSinceEpoch / 1000;
    qint64 micros = microsecondsSinceEpoch % 1000;
    // C++ division truncates towards zero: -1 gives 0 milliseconds and -1 microseconds, corrected
    // here to -1 and 999, which prints as 1969-12-31T23:59:59.999999Z.
    if (micros < 0) {
        micros += 1000;
        --milliseconds;
    }
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padded to three digits, since 5 microseconds must add "005"; a bare "5" would read as 500.
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

QString timestampText(const QDateTime &time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

} // namespace SecretMetaBuilder
