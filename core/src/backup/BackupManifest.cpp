/*
 * Turns an archive's manifest into JSON and back, and treats whatever it reads as untrusted until
 * checked. write() does no checking of its own, while read() rebuilds the struct field by field
 * and throws at the first broken rule, so a caller gets either a complete manifest or an
 * exception. isEntryName() fixes which paths an entry may have, and read() leans on that shape
 * when it takes a path apart.
 */
#include "backup/BackupManifest.h"

#include "account/AccountAddress.h"
#include "exchange/ExchangeError.h"
#include "exchange/JsonFields.h"
#include "ffi/codec/ValueCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace tvmcore {
namespace {

// Built on the first call and then shared, so the field checks here report damage with the same
// sentence.
const JsonFields &manifestFields() {
    static const JsonFields reader(QStringLiteral("The account archive is damaged."));
    return reader;
}

// Callers go straight on to use the value they just tested, so this must not return.
[[noreturn]] void damagedManifest() {
    manifestFields().damaged();
}

} // namespace

bool BackupManifest::isEntryName(const QString &name) {
    if (name == QLatin1String(kHeaderEntry) || name == QLatin1String(kDatabaseEntry))
        return true;
    // Lower-case ids as the core writes them, and a lower-case SHA-256.
    static const QRegularExpression file(QStringLiteral(
        "^files/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})/"
        "([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})/[0-9a-f]{64}$"));
    const QRegularExpressionMatch match = file.match(name);
    // An id of all zeros fits the pattern but parses to a null QUuid, so it is refused here. The
    // hash part is checked only for shape; read() compares it with the entry's digest.
    return match.hasMatch() && !QUuid(match.captured(1)).isNull() &&
           !QUuid(match.captured(2)).isNull();
}

// The pointer leads into entries, so it is good only while that list is unchanged and the manifest
// lives. Null means no such entry.
const BackupManifest::Entry *BackupManifest::find(const QString &name) const {
    for (const Entry &entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

QByteArray BackupManifest::write() const {
    QJsonArray folderList;
    for (const Summary &folder : folders)
        folderList.append(tvm::jsonForm(folder));
    QJsonArray entryList;
    for (const Entry &entry : entries)
        entryList.append(QJsonObject{
            {QStringLiteral("name"), entry.name},
            {QStringLiteral("size"), qint64(entry.size)},
            {QStringLiteral("sha256"), QString::fromLatin1(entry.sha256.toHex())},
        });
    const QJsonObject json{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("time"), time},
        {QStringLiteral("address"), address},
        {QStringLiteral("accountName"), accountName},
        {QStringLiteral("identity"), tvm::jsonForm(identity)},
        {QStringLiteral("folders"), folderList},
        {QStringLiteral("entries"), entryList},
    };
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

BackupManifest BackupManifest::read(const QByteArray &bytes) {
    // Checked before parsing, so an oversized input costs no JSON work.
    if (bytes.size() > kMaxBytes)
        throw ExchangeError(QStringLiteral("The account archive's manifest is too large."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ExchangeError(QStringLiteral("This file is not an account archive."));
    const QJsonObject json = document.object();
    if (json.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        throw ExchangeError(QStringLiteral("This file is not an account archive."));
    // Judged before the remaining fields, so that a newer layout is reported as newer and not as
    // damaged.
    const uint64_t version = manifestFields().unsignedOf(json.value(QStringLiteral("version")));
    if (version > uint64_t(kVersion))
        throw ExchangeError(QStringLiteral("This archive was made by a newer version."));
    if (version < 1)
        damagedManifest();

    BackupManifest manifest;
    manifest.time = manifestFields().textOf(json, "time");
    manifest.address = manifestFields().textOf(json, "address");
    manifest.accountName = manifestFields().textOf(json, "accountName");
    if (!AccountAddress::isValid(manifest.address))
        damagedManifest();
    manifest.identity = manifestFields().summaryOf(json.value(QStringLiteral("identity")));

    const QJsonValue folders = json.value(QStringLiteral("folders"));
    if (!folders.isArray())
        damagedManifest();
    // Starting with the identity's id makes a folder that reuses it count as a duplicate.
    QSet<QUuid> folderIds{manifest.identity.id};
    for (const QJsonValue &value : folders.toArray()) {
        Summary folder = manifestFields().summaryOf(value);
        if (folderIds.contains(folder.id))
            damagedManifest();
        folderIds.insert(folder.id);
        manifest.folders.push_back(std::move(folder));
    }

    const QJsonValue entries = json.value(QStringLiteral("entries"));
    if (!entries.isArray() || entries.toArray().size() > kMaxEntries)
        damagedManifest();
    QSet<QString> names;
    for (const QJsonValue &value : entries.toArray()) {
        if (!value.isObject())
            damagedManifest();
        const QJsonObject object = value.toObject();
        Entry entry{.name = manifestFields().textOf(object, "name"),
                    .size = manifestFields().unsignedOf(object.value(QStringLiteral("size"))),
                    .sha256 =
                        QByteArray::fromHex(manifestFields().textOf(object, "sha256").toLatin1())};
        // The name's shape is settled here, before the split below indexes its parts.
        if (entry.sha256.size() != 32 || !isEntryName(entry.name) || names.contains(entry.name))
            damagedManifest();
        // fromHex() accepts upper case and skips characters that are not hex, so the text is
        // compared with the digest written out again: "AB" would come back as "ab" and be refused.
        if (manifestFields().textOf(object, "sha256") != QString::fromLatin1(entry.sha256.toHex()))
            damagedManifest();
        // A stored file's name is the SHA-256 of its bytes, and it belongs
        // to a folder the archive holds.
        if (entry.name.startsWith(QLatin1String("files/"))) {
            // "files/<folder>/<secret>/<hash>" gives four parts: 1 is the folder and 3 the hash.
            // The identity's id is in folderIds too, so it needs its own test to be refused as a
            // folder.
            const QStringList parts = entry.name.split(QLatin1Char('/'));
            if (parts[3] != QString::fromLatin1(entry.sha256.toHex()) ||
                !folderIds.contains(QUuid(parts[1])) || QUuid(parts[1]) == manifest.identity.id)
                damagedManifest();
        }
        names.insert(entry.name);
        manifest.entries.push_back(std::move(entry));
    }
    // Stored files may be absent, but these two may not; with duplicates refused above, each is
    // present exactly once.
    if (!names.contains(QLatin1String(kHeaderEntry)) ||
        !names.contains(QLatin1String(kDatabaseEntry)))
        damagedManifest();
    return manifest;
}

} // namespace tvmcore
