/*
 * Turns an account header into checksummed JSON and back, refusing whatever does not fit on the
 * way in. Writing goes from save() through serialize(), which hashes the body and then adds the
 * hash to it; reading goes from load() to parse(), which takes the hash out, compares it and only
 * then looks at the fields. save() also runs its own output through parse(), so both directions
 * answer to the same rules. A change to the format therefore has to be made on both sides at once.
 */
#include "account/AccountHeader.h"

#include "account/AccountAddress.h"
#include "account/AccountError.h"
#include "account/AtomicFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

#include <string_view>

namespace tvmcore {
namespace {

// Headers are small; anything larger is not one of ours.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;
// Room for the old and the new key during a cipher change; parse() refuses a third.
constexpr qsizetype kMaxGenerations = 2;
constexpr qsizetype kMaxWrappedKeyBytes = 256;

const QString kVersionKey = QStringLiteral("version");
const QString kAddressKey = QStringLiteral("address");
const QString kNameKey = QStringLiteral("name");
const QString kKeysKey = QStringLiteral("keys");
const QString kChecksumKey = QStringLiteral("checksum");

// Enum values are stored by name, not by number, so renaming one makes existing headers
// unreadable. The length is passed because a string_view need not end in a zero byte.
template <typename E> QString nameOf(E value) {
    const std::string_view name = tvm::enumName(value);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Compares with the same nameOf() that writes the names, so case matters. An unknown name gives
// nullopt, which generationFromJson() treats as damage.
template <typename E> std::optional<E> valueNamed(const QJsonValue &value) {
    const QString text = value.toString();
    for (E candidate : tvm::enumValues<E>())
        if (text == nameOf(candidate))
            return candidate;
    return std::nullopt;
}

// Hashes the compact form of the parsed object, not the bytes of the file: QJsonObject keeps its
// keys sorted, so indentation and key order do not change the result, while a changed value does.
// The 32 bytes become 64 hex digits.
QByteArray checksumOf(const QJsonObject &body) {
    const QByteArray compact = QJsonDocument(body).toJson(QJsonDocument::Compact);
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(compact.data()),
                       size_t(compact.size()), nullptr, 0);
    return QByteArray(reinterpret_cast<const char *>(hash), sizeof hash).toHex();
}

// Strict decoding: one invalid character gives an empty result instead of a shortened value. The
// caller has to check for empty where a value is required.
QByteArray fromBase64(const QJsonValue &value) {
    auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QJsonObject generationToJson(const KeyGeneration &generation) {
    const QJsonObject kdf{
        {QStringLiteral("algorithm"), nameOf(generation.kdf.algorithm)},
        {QStringLiteral("opsLimit"), qint64(generation.kdf.opsLimit)},
        {QStringLiteral("memLimit"), qint64(generation.kdf.memLimit)},
        {QStringLiteral("salt"), QString::fromLatin1(generation.kdf.salt.toBase64())},
    };
    return QJsonObject{
        {QStringLiteral("keyId"), QString::fromLatin1(generation.keyId.toHex())},
        {QStringLiteral("cipher"), nameOf(generation.cipher)},
        {QStringLiteral("kdf"), kdf},
        {QStringLiteral("wrappedKey"), QString::fromLatin1(generation.wrappedKey.toBase64())},
    };
}

// Builds one generation from its JSON, or throws; a half-read one is never returned. A value of
// the wrong JSON type turns into an empty object, an empty string or -1, so the checks below catch
// it without testing types one by one.
KeyGeneration generationFromJson(const QJsonValue &value) {
    const QJsonObject object = value.toObject();
    const QJsonObject kdf = object.value(QStringLiteral("kdf")).toObject();
    const auto cipher = valueNamed<Cipher>(object.value(QStringLiteral("cipher")));
    const auto algorithm = valueNamed<KeyDerivation>(kdf.value(QStringLiteral("algorithm")));
    // -1 stands for a missing or non-integer limit and is refused below together with real
    // negatives, before the casts to unsigned could turn it into a huge number.
    const qint64 opsLimit = kdf.value(QStringLiteral("opsLimit")).toInteger(-1);
    const qint64 memLimit = kdf.value(QStringLiteral("memLimit")).toInteger(-1);
    // X25519 is no cipher for a key; AES-256-GCM may be unavailable here but
    // is still a sound header.
    if (!cipher || *cipher == Cipher::x25519 || !algorithm || opsLimit < 0 || memLimit < 0)
        throw AccountError::damagedHeader();

    KeyGeneration generation;
    generation.keyId =
        QByteArray::fromHex(object.value(QStringLiteral("keyId")).toString().toLatin1());
    generation.cipher = *cipher;
    generation.kdf.algorithm = *algorithm;
    generation.kdf.opsLimit = uint64_t(opsLimit);
    generation.kdf.memLimit = uint64_t(memLimit);
    generation.kdf.salt = fromBase64(kdf.value(QStringLiteral("salt")));
    generation.wrappedKey = fromBase64(object.value(QStringLiteral("wrappedKey")));
    // fromHex() skips characters that are not hex digits, so the length check is what catches a
    // mangled key id.
    if (size_t(generation.keyId.size()) != KeyGeneration::kKeyIdBytes ||
        !generation.kdf.isPlausible() || generation.wrappedKey.isEmpty() ||
        generation.wrappedKey.size() > kMaxWrappedKeyBytes)
        throw AccountError::damagedHeader();
    return generation;
}

} // namespace

// The pointer leads into `generations` and dangles once that vector is changed or the header is
// gone.
const KeyGeneration *AccountHeader::find(const QByteArray &keyId) const {
    for (const KeyGeneration &generation : generations)
        if (generation.keyId == keyId)
            return &generation;
    return nullptr;
}

QByteArray AccountHeader::serialize() const {
    QJsonArray keys;
    for (const KeyGeneration &generation : generations)
        keys.append(generationToJson(generation));
    QJsonObject body{
        {kVersionKey, kVersion},
        {kAddressKey, address},
        {kNameKey, name},
        {kKeysKey, keys},
    };
    // Computed while the body has no checksum yet; parse() removes the entry again before it
    // hashes.
    const QByteArray checksum = checksumOf(body);
    body.insert(kChecksumKey, QString::fromLatin1(checksum));
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

AccountHeader AccountHeader::parse(const QByteArray &content) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw AccountError::damagedHeader();
    QJsonObject body = document.object();
    const QString checksum = body.take(kChecksumKey).toString();
    if (checksum.toLatin1() != checksumOf(body))
        throw AccountError::damagedHeader();
    // With kVersion at 1, version 2 asks for an update, while 0 or a missing version (-1) falls to
    // the next test and counts as damage. The checksum comes first, so a damaged version number is
    // not mistaken for a newer app's.
    if (body.value(kVersionKey).toInteger(-1) > kVersion)
        throw AccountError(
            QStringLiteral("The account was made by a newer version of the app; update the app "
                           "to open it."));
    if (body.value(kVersionKey).toInteger(-1) != kVersion)
        throw AccountError::damagedHeader();

    AccountHeader header;
    header.address = body.value(kAddressKey).toString();
    header.name = body.value(kNameKey).toString();
    const QJsonArray keys = body.value(kKeysKey).toArray();
    if (!AccountAddress::isValid(header.address) || keys.isEmpty() || keys.size() > kMaxGenerations)
        throw AccountError::damagedHeader();
    for (const QJsonValue &key : keys)
        header.generations.push_back(generationFromJson(key));
    return header;
}

AccountHeader AccountHeader::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AccountError(QStringLiteral("The account's header file cannot be read."));
    // The size is tested before reading, and the read is bounded as well, so a file that grows in
    // between cannot fill the memory.
    if (file.size() > kMaxHeaderBytes)
        throw AccountError::damagedHeader();
    return parse(file.read(kMaxHeaderBytes + 1));
}

// Trimming serves the test only; spaces around a name are kept. The length counts UTF-16 units, so
// an emoji outside the basic plane takes two of the 256. Neither parse() nor save() applies this
// check.
void AccountHeader::checkName(const QString &name) {
    if (name.trimmed().isEmpty())
        throw AccountError(QStringLiteral("The account name must not be empty."));
    if (name.size() > kMaxNameLength)
        throw AccountError(QStringLiteral("The account name must not be longer than %1 characters.")
                               .arg(kMaxNameLength));
}

void AccountHeader::save(const QString &path) const {
    const QByteArray bytes = serialize();
    // What load() would refuse is not written over a header that opens.
    if (bytes.size() > kMaxHeaderBytes)
        throw AccountError(QStringLiteral("The account's header file could not be written."));
    // Catches a header filled in wrongly in memory, for example one with no generations or with
    // three. The sentence is replaced because the file on disk is not damaged; it is this write
    // that fails.
    try {
        parse(bytes);
    } catch (const AccountError &) {
        throw AccountError(QStringLiteral("The account's header file could not be written."));
    }
    if (!AtomicFile::write(path, bytes))
        throw AccountError(QStringLiteral("The account's header file could not be written."));
}

} // namespace tvmcore
