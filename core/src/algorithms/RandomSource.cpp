#include "RandomSource.h"

#include "CoreAlgorithmError.h"

#include <sodium.h>

void RandomSource::ensureInitialised() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw CoreAlgorithmError(QStringLiteral("The random number source is unavailable."));
}

uint32_t RandomSource::uniform(uint32_t upperBound) {
    ensureInitialised();
    return randombytes_uniform(upperBound);
}
