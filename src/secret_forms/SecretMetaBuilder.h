#pragma once

#include "ffi/api/types/SecretMeta.h"

#include <QDateTime>
#include <QString>

class Clock;
class SecretFormRecord;

// Builds the metadata a secret is saved with from the record its form
// handed over. The name is trimmed; the time of the save comes from the
// clock.
namespace SecretMetaBuilder {

// A new secret: the form's type, flags 0 or 1 from the verify box, never a
// favourite.
SecretMeta getSecretMeta(const SecretFormRecord &record, SecretType kind, const Clock &clock);
// An edited secret: its stored type and favourite mark are kept, and so is
// every stored flag bit except bit 0, which the verify box decides. Bits that
// other devices or later versions set must survive an edit here.
SecretMeta getSecretMeta(const SecretFormRecord &record, const SecretMeta &stored,
                         const Clock &clock);

// UTC ISO-8601 text with milliseconds, the microseconds appended when not
// zero, and a trailing "Z": 2025-03-01T08:15:30.123456Z.
QString timestampText(qint64 microsecondsSinceEpoch);
// A date-time as UTC ISO-8601 text with milliseconds and "Z".
QString timestampText(const QDateTime &time);

} // namespace SecretMetaBuilder
