#include "app/KnownAnswers.h"

#include "account/KeyGeneration.h"
#include "crypto/Aead.h"
#include "crypto/BalloonHash.h"
#include "crypto/CryptoError.h"
#include "crypto/PasswordKdf.h"

#include <sodium.h>

#include <functional>

namespace tvmcore {
namespace {

// The reference implementation's own vectors (password "password", salt
// "somesalt", two passes, one lane); the smallest one is checked at start.
constexpr const char *kArgon2idPublished =
    "$argon2id$v=19$m=256,t=2,p=1$c29tZXNhbHQ$nf65EOgLrQMR/uIPnA4rEsF5h7TKyQwu9U1bMCHGi/4";

const QByteArray kPassword = QByteArrayLiteral("password");

QByteArray counting(int size, int first) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(first + i);
    return bytes;
}

QByteArray derived(KeyDerivation algorithm, uint64_t ops, uint64_t memory) {
    KdfParameters parameters;
    parameters.algorithm = algorithm;
    parameters.opsLimit = ops;
    parameters.memLimit = memory;
    parameters.salt = counting(16, 1);
    return PasswordKdf::derive(parameters, SecureBuffer::copyOf(kPassword))
        .view()
        .toByteArray()
        .toHex();
}

bool opens(Cipher cipher, const char *sealedHex) {
    const SecureBuffer key = SecureBuffer::copyOf(counting(32, 0x40));
    const std::optional<SecureBuffer> value =
        Aead::open(cipher, key, QByteArray::fromHex(sealedHex), "tvm/known-answer");
    return value && value->view() == QByteArrayView("sealed value");
}

bool unwrapsTheAccountKey() {
    KeyGeneration generation;
    generation.keyId = counting(16, 0x20);
    generation.cipher = Cipher::xChaCha20Poly1305;
    generation.kdf.algorithm = KeyDerivation::argon2Id;
    generation.kdf.opsLimit = 1;
    generation.kdf.memLimit = 8192;
    generation.kdf.salt = QByteArray::fromHex("751d36f32e0e2d35f5c3b06cbcd9c5b2");
    generation.wrappedKey = QByteArray::fromHex(
        "005cf112aa631b1fc25eee179469fc05862bd87e94f37c5f23098f603749a8ce2807e07f0dee0361e43bc5"
        "965616a8ecd2192a176856786d8e41d9a442d8ad0a2f956361f516960901");
    const std::optional<SecureBuffer> key =
        generation.unwrap(QStringLiteral("tvm1example"), SecureBuffer::copyOf(kPassword));
    if (!key || key->view() != QByteArrayView(counting(32, 0x80)))
        return false;
    // Bound to its account: the same bytes under another address do not open.
    return !generation.unwrap(QStringLiteral("tvm1other"), SecureBuffer::copyOf(kPassword));
}

struct Check {
    const char *name;
    std::function<bool()> passes;
};

} // namespace

QString KnownAnswers::firstFailure() {
    const Check checks[] = {
        {"Argon2id published vector",
         [] {
             return crypto_pwhash_argon2id_str_verify(kArgon2idPublished, kPassword.constData(),
                                                      size_t(kPassword.size())) == 0;
         }},
        {"Argon2id key derivation",
         [] {
             return derived(KeyDerivation::argon2Id, crypto_pwhash_OPSLIMIT_MIN,
                            crypto_pwhash_MEMLIMIT_MIN) ==
                    "0b67e720bcdc4fea3d2347b373551aa37592c63779a1b5703fab5b9b8a594b02";
         }},
        {"balloon hash, one round",
         [] {
             return derived(KeyDerivation::balloonHash, 1, 16 * BalloonHash::kBlockBytes) ==
                    "98e9b9d1da4009329509b3f320ccfee42d290751a66d406b2e8a2f44b8bf2b40";
         }},
        {"balloon hash, three rounds",
         [] {
             return derived(KeyDerivation::balloonHash, 3, 64 * BalloonHash::kBlockBytes) ==
                    "4849e8e6107516bc40880a5f82e3cd1650be7428959c70e07e82f77e8072695b";
         }},
        {"XChaCha20-Poly1305 sealed value",
         [] {
             return opens(Cipher::xChaCha20Poly1305,
                          "00fbc0221592bcb87009082f0257a6f458bcb1e538924896e3220b7d3f9cb5fbc73f3b"
                          "c8666b5c5c273f5335262f99e4f80a71af6a");
         }},
        {"AES-256-GCM sealed value",
         [] {
             // Only where the processor can use the cipher at all.
             return !Aead::isAvailable(Cipher::aesGcm256) ||
                    opens(Cipher::aesGcm256, "01709a740bdc18dc48d8a68bd8191759d834807907554e8868"
                                             "8f094dc4f6e49ab6bc14c28d9536b3a1");
         }},
        {"wrapped account key", &unwrapsTheAccountKey},
    };
    for (const Check &check : checks) {
        bool passed = false;
        try {
            passed = check.passes();
        } catch (const CryptoError &) {
        } catch (const std::bad_alloc &) {
        }
        if (!passed)
            return QString::fromLatin1(check.name);
    }
    return {};
}

const QString &KnownAnswers::cachedFailure() {
    static const QString failure = firstFailure();
    return failure;
}

} // namespace tvmcore
