/*
 * Finds the accounts on this device by going through the folders under the accounts path and
 * reading just the address and name from each header. list() walks the folders and readHeader()
 * judges one header at a time; a refused one is counted, not raised as an error. Nothing is
 * cached, so each call reads the disk again.
 */
#include "account/AccountDirectory.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tvmcore {
namespace {

// Headers are small; anything larger is not one of ours.
constexpr qint64 kMaxHeaderFileBytes = 64 * 1024;

// An empty name still passes, and the header's checksum is not looked at. On false `entry` may be
// partly filled, so the caller drops it.
bool readHeader(const QString &path, AccountEntry &entry) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxHeaderFileBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject header = doc.object();
    entry.address = header.value(QStringLiteral("address")).toString();
    entry.name = header.value(QStringLiteral("name")).toString();
    return !entry.address.isEmpty();
}

} // namespace

QList<AccountEntry> AccountDirectory::list(int *unreadable) const {
    QList<AccountEntry> accounts;
    int skipped = 0;
    const QDir dir(_path);
    for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        AccountEntry entry;
        if (readHeader(dir.filePath(folder + QLatin1Char('/') + QLatin1StringView(kHeaderFile)),
                       entry))
            accounts.append(entry);
        else
            ++skipped;
    }
    // "bob" and "Bob" compare equal here, so their addresses decide.
    std::sort(accounts.begin(), accounts.end(), [](const AccountEntry &a, const AccountEntry &b) {
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.address < b.address;
    });
    if (unreadable)
        *unreadable = skipped;
    return accounts;
}

} // namespace tvmcore
