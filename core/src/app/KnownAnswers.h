#pragma once

#include <QString>

namespace tvmcore {

// Fixed inputs with the outputs they must give: the published Argon2id
// vectors, and today's outputs of our key derivation, balloon hash, sealed
// value framing and wrapped account key. A library whose primitives or
// formats drifted (another libsodium, a changed framing) would lock people
// out of their accounts or write what older builds cannot read; it refuses
// to start instead.
class KnownAnswers {
public:
    // The name of the first check that failed, or an empty text.
    static QString firstFailure();
    // firstFailure(), computed once per process (it runs the derivations).
    static const QString &cachedFailure();
};

} // namespace tvmcore
