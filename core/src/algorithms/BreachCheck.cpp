#include "BreachCheck.h"

#include "CoreAlgorithmError.h"
#include "SortedHashFile.h"
#include "net/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

// A range file holds a few thousand lines; anything far larger is not one.
constexpr qint64 kMaxRangeFile = 16 * 1024 * 1024;

CoreAlgorithmError unavailable(const QString &why = {}) {
    const QString base = QStringLiteral("breach check service unavailable");
    return CoreAlgorithmError(why.isEmpty() ? base : base + QStringLiteral(": ") + why);
}

CoreAlgorithmError malformedRange() {
    return CoreAlgorithmError(QStringLiteral("The breach range file is malformed."));
}

std::filesystem::file_status statusOf(const QString &path) {
    std::error_code error;
    return std::filesystem::status(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                   error);
}

} // namespace

bool BreachCheck::passwordHashExists(const QString &sha1Hex, const std::optional<QString> &server) {
    const QByteArray hash = sha1Hex.toLatin1().toUpper();
    if (hash.size() != 40 || !SortedHashFile::isUpperHex(hash))
        throw CoreAlgorithmError(
            QStringLiteral("The password hash must be a SHA-1 digest of 40 hexadecimal digits."));
    if (!server || server->isEmpty())
        throw unavailable();

    const QUrl url(*server, QUrl::StrictMode);
    if (url.isValid() && url.scheme() != QLatin1String("file"))
        return fromRangeService(*server, hash);
    if (!url.isValid())
        throw unavailable();
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        throw unavailable(QStringLiteral("only lists on this computer can be checked"));
    if (url.hasQuery() || url.hasFragment())
        throw unavailable(QStringLiteral("the list's URL must name a file or directory"));
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        throw unavailable(QStringLiteral("the list's URL must name a file or directory"));

    const auto status = statusOf(path);
    if (std::filesystem::is_regular_file(status))
        return SortedHashFile(path).contains(hash);
    if (std::filesystem::is_directory(status))
        return inRangeDirectory(path, hash);
    if (!std::filesystem::exists(status))
        throw unavailable(QStringLiteral("the breach list does not exist"));
    throw unavailable(QStringLiteral("the breach list is neither a file nor a directory"));
}

bool BreachCheck::inRangeDirectory(const QString &directory, const QByteArray &hash) {
    // The name comes from the validated hash alone: five hexadecimal digits.
    const QString path = directory + QLatin1Char('/') + QString::fromLatin1(hash.left(5));
    const auto status = statusOf(path);
    if (!std::filesystem::exists(status))
        throw unavailable(QStringLiteral("the breach list has no range file for this password"));
    if (!std::filesystem::is_regular_file(status))
        throw unavailable(QStringLiteral("the breach range is not a regular file"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unavailable(QStringLiteral("the breach range file cannot be read"));
    if (file.size() > kMaxRangeFile)
        throw malformedRange();
    return inRange(file.readAll(), hash);
}

bool BreachCheck::fromRangeService(const QString &service, const QByteArray &hash) {
    if (!tvmcore::HttpClient::isAllowed(service) || QUrl(service).hasQuery() ||
        QUrl(service).hasFragment())
        throw unavailable(QStringLiteral("the service's address must be an https: address"));
    QString url = service;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    // Only the first five digits of the hash leave this computer.
    url += QString::fromLatin1(hash.left(5));
    tvmcore::HttpClient::Reply reply;
    try {
        reply = tvmcore::HttpClient::get(url, kMaxRangeFile);
    } catch (const tvmcore::NetError &e) {
        throw unavailable(e.message());
    }
    if (reply.status != 200)
        throw unavailable(QStringLiteral("the service answered with status %1").arg(reply.status));
    return inRange(reply.body, hash);
}

bool BreachCheck::inRange(const QByteArray &content, const QByteArray &hash) {
    const QByteArray suffix = hash.mid(5);
    for (const QByteArray &raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        const QByteArray lineSuffix = (colon < 0 ? line : line.left(colon)).toUpper();
        if (lineSuffix.size() != 35 || !SortedHashFile::isUpperHex(lineSuffix))
            throw malformedRange();
        qulonglong count = 1;
        if (colon >= 0) {
            bool ok = false;
            count = line.mid(colon + 1).trimmed().toULongLong(&ok);
            if (!ok)
                throw malformedRange();
        }
        // Padding lines carry a count of 0: they are not breached hashes.
        if (lineSuffix == suffix && count > 0)
            return true;
    }
    return false;
}
