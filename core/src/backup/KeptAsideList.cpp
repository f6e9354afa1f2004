/*
 * Reads and writes a small text file in a copy's directory, one line per id, with a writer after
 * the id where there is one. The two directions differ in strictness: write turns entries into
 * text as they come, while read checks size, line form, count and repeats before it returns.
 * Reading goes in two steps: readBytes settles what kind of file this is and loads it whole, then
 * read walks the lines. Each refusal is an AccountError thrown before a list is returned, so a
 * caller gets the full list or none of it.
 */
#include "backup/KeptAsideList.h"

#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tvmcore {
namespace {

// The longest line is 36 + 1 + 32 + 1 = 70 bytes, so the byte cap for 200,000 lines is 14,000,000.
constexpr qsizetype kIdChars = 36;
constexpr qsizetype kWriterChars = 32;
// An id, a space, a writer and the line's end.
constexpr qint64 kMaxBytes = qint64(KeptAsideList::kLimit) * (kIdChars + kWriterChars + 2);

// Builds the error and leaves the throw to the caller, so that each refusal visibly ends its path.
AccountError refused(const QString &why) {
    return AccountError(QStringLiteral("The list of the secrets kept aside in that folder was "
                                       "not written by this device (%1). Nothing was brought in.")
                            .arg(why));
}

// Upper-case digits fail, which leaves each id a single accepted spelling.
bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// An id as AccountKeyring::idText writes it: lower-case hex in groups of
// 8-4-4-4-12.
bool isIdText(QByteArrayView text) {
    if (text.size() != kIdChars)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Dashes follow 8, 12, 16 and 20 digits; counting the dashes before them gives offsets 8,
        // 13, 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isLowerHex(text[i]))
            return false;
    }
    return true;
}

bool isWriter(QByteArrayView text) {
    if (text.size() != kWriterChars)
        return false;
    for (const char c : text)
        if (!isLowerHex(c))
            return false;
    return true;
}

// The list's bytes, or nothing when there is none; never through a link.
std::optional<QByteArray> readBytes(const QString &path) {
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone looks absent; the second test sends
    // it on to be refused.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (info.isSymLink() || info.isJunction() || !info.isFile())
        throw refused(QStringLiteral("it is not a file of its own"));
    if (info.size() > kMaxBytes)
        throw refused(QStringLiteral("it names more than %1 secrets").arg(KeptAsideList::kLimit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw refused(QStringLiteral("it cannot be read"));
    // One byte past the cap: a file that grew since the size check then holds more than 200,000
    // lines of at most 70 bytes, which read refuses.
    return file.read(kMaxBytes + 1);
#else
    // O_NOFOLLOW makes the open fail with ELOOP on a link, and O_NONBLOCK keeps a named pipe from
    // blocking here until a writer appears.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw refused(errno == ELOOP ? QStringLiteral("it is a link")
                                     : QStringLiteral("it cannot be read"));
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw refused(QStringLiteral("it is not a file of its own"));
    }
    if (info.st_size > kMaxBytes) {
        ::close(fd);
        throw refused(QStringLiteral("it names more than %1 secrets").arg(KeptAsideList::kLimit));
    }
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    // A read may return fewer bytes than asked, so it repeats until the size fstat gave is filled;
    // an error or an early end leaves done short.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done != bytes.size())
        throw refused(QStringLiteral("it cannot be read"));
    return bytes;
#endif
}

} // namespace

QString KeptAsideList::pathIn(const QString &copyDirectory) {
    return copyDirectory + QLatin1Char('/') + QLatin1String(kFileName);
}

bool KeptAsideList::write(const QString &copyDirectory, const std::vector<Entry> &entries) {
    // remove reports nothing, so success is judged by the path being gone, a dangling link
    // included.
    if (entries.empty()) {
        remove(copyDirectory);
        return !QFileInfo(pathIn(copyDirectory)).isSymLink() &&
               !QFileInfo::exists(pathIn(copyDirectory));
    }
    QByteArray lines;
    lines.reserve(qsizetype(entries.size()) * (kIdChars + kWriterChars + 2));
    for (const Entry &entry : entries) {
        lines += AccountKeyring::idText(entry.id).toLatin1();
        if (!entry.writer.isEmpty())
            lines += ' ' + entry.writer.toLatin1();
        lines += '\n';
    }
    return AtomicFile::write(pathIn(copyDirectory), lines);
}

void KeptAsideList::remove(const QString &copyDirectory) {
    // Removes a link itself, never what it points at.
    QFile::remove(pathIn(copyDirectory));
}

std::vector<KeptAsideList::Entry> KeptAsideList::read(const QString &copyDirectory) {
    const std::optional<QByteArray> bytes = readBytes(pathIn(copyDirectory));
    std::vector<Entry> entries;
    if (!bytes)
        return entries;
    // Also guarantees that indexOf below finds an end for each line. An empty file passes and
    // gives an empty list.
    if (!bytes->isEmpty() && !bytes->endsWith('\n'))
        throw refused(QStringLiteral("its last line is cut short"));
    QSet<QUuid> named;
    const QByteArrayView text(*bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        // A line shorter than 36 characters yields a shorter id, which isIdText refuses by its
        // size.
        const QByteArrayView id = line.first(std::min(line.size(), kIdChars));
        const QByteArrayView rest = line.sliced(id.size());
        // A line is 36 characters, or 69 with a writer; a lone trailing space or a carriage return
        // is refused.
        if (!isIdText(id) || !(rest.isEmpty() || (rest.front() == ' ' && isWriter(rest.sliced(1)))))
            throw refused(QStringLiteral("line %1 is not a secret's id").arg(entries.size() + 1));
        // The byte cap alone is not enough: lines without a writer take 37 bytes, so about 378,000
        // would fit under it. Exactly kLimit lines pass.
        if (entries.size() == kLimit)
            throw refused(QStringLiteral("it names more than %1 secrets").arg(kLimit));
        Entry entry{.id = QUuid::fromString(QLatin1String(id.data(), id.size())),
                    .writer = rest.isEmpty() ? QString() : QString::fromLatin1(rest.sliced(1))};
        // Compared by id alone, so the same id under two writers is refused too.
        if (named.contains(entry.id))
            throw refused(QStringLiteral("it names a secret twice"));
        named.insert(entry.id);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace tvmcore
