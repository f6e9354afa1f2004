#include "model/SummaryExt.h"

QString SummaryExt::cipherName(Cipher cipher) {
    switch (cipher) {
    case Cipher::xChaCha20Poly1305:
        return QStringLiteral("X_CHACHA20_POLY1305");
    case Cipher::aesGcm256:
        return QStringLiteral("AES_GCM_256");
    case Cipher::x25519:
        return QStringLiteral("X25519");
    }
    return {};
}

QString SummaryExt::kdfName(KeyDerivation kdf) {
    switch (kdf) {
    case KeyDerivation::argon2Id:
        return QStringLiteral("ARGON_2_ID");
    case KeyDerivation::balloonHash:
        return QStringLiteral("BALLOON_HASH");
    }
    return {};
}
