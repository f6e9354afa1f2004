/*
 * Opens ZIP archives through libzip and hands out their entries within set limits. open() and
 * fromBytes() differ only in where the bytes come from: both build a reader first and then call
 * list(), which checks each entry and fills the names and the index. read() then inflates one
 * entry by its index and counts it against the entry limit and a total shared by all reads of the
 * reader. libzip's error codes become ExchangeError sentences on the way out.
 */
#include "exchange/ZipReader.h"

#include "corelib_abi.h"
#include "exchange/ExchangeError.h"
#include "files/SourceFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>

namespace tvmcore {
namespace {

// Codes without a sentence of their own fall to the general one for unreadable archives.
[[noreturn]] void refuseArchive(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        throw ExchangeError(QStringLiteral(CORELIB_ZIP_NOT_AN_ARCHIVE));
    case ZIP_ER_INCONS:
        throw ExchangeError(QStringLiteral(CORELIB_ZIP_DAMAGED));
    case ZIP_ER_MEMORY:
        throw ExchangeError(QStringLiteral(CORELIB_ZIP_OUT_OF_MEMORY));
    default:
        throw ExchangeError(QStringLiteral(CORELIB_ZIP_UNREADABLE));
    }
}

// A name that could reach outside a folder if anyone unpacked it.
bool isUnsafeName(const QString &name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return true;
    // Whole path parts are compared, so "a/../b" is refused while "a..b/c" passes.
    const QStringList parts = name.split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

// A limit as the refusal names it.
QString sizeText(int64_t bytes) {
    // 64 << 20 reads as "64 MiB", while 1500000, no whole number of MiB, reads as "1500000 bytes".
    return bytes % (1 << 20) == 0 ? QStringLiteral("%1 MiB").arg(bytes >> 20)
                                  : QStringLiteral("%1 bytes").arg(bytes);
}

struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

ZipReader::ZipReader(zip *archive, const Limits &limits, const QByteArray *bytes)
    : _archive(archive), _limits(limits) {
    if (bytes)
        _bytes = *bytes;
}

// The source is left with a null archive, so that only one destructor discards it. Moving the
// QByteArray hands over its storage without relocating it, which keeps the address libzip reads
// from valid.
ZipReader::ZipReader(ZipReader &&other) noexcept
    : _archive(std::exchange(other._archive, nullptr)), _limits(other._limits),
      _bytes(std::move(other._bytes)), _names(std::move(other._names)),
      _index(std::move(other._index)), _inflated(other._inflated) {}

// Discards instead of closing, as there is nothing to write back. This runs before the members are
// destroyed, so _bytes outlives the archive reading from it.
ZipReader::~ZipReader() {
    if (_archive)
        zip_discard(_archive);
}

ZipReader ZipReader::open(const QString &path, const Limits &limits) {
    // Refuses folders, pipes and devices with the sentences every chosen
    // file gets, before the archive is opened for real.
    { SourceFile check(path); }
    // The path may name something else by now than when it was checked, so the type is checked
    // again on the descriptor itself. O_NONBLOCK keeps the open from hanging on a pipe.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw ExchangeError(QStringLiteral(CORELIB_FILE_NOT_OPENED));
    }
    int error = 0;
    // On success the archive owns the descriptor and closes it. On failure it is still ours, hence
    // the close below.
    zip *archive = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        ::close(fd);
        refuseArchive(error);
    }
    // Built before list() runs, so that a refusal there discards the archive through the
    // destructor.
    ZipReader reader(archive, limits, nullptr);
    reader.list();
    return reader;
}

ZipReader ZipReader::fromBytes(const QByteArray &bytes, const Limits &limits) {
    // The bytes go into the reader first because libzip does not copy them: the source below must
    // point at the reader's own array, not the caller's.
    ZipReader reader(nullptr, limits, &bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(reader._bytes.constData(),
                                                    zip_uint64_t(reader._bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        refuseArchive(ZIP_ER_MEMORY);
    }
    reader._archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!reader._archive) {
        // The code is read out before zip_error_fini() ends the error's use. The source is freed
        // here because only a successful open passes it to the archive.
        const int code = zip_error_code_zip(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        refuseArchive(code);
    }
    zip_error_fini(&error);
    reader.list();
    return reader;
}

void ZipReader::list() {
    const zip_int64_t count = zip_get_num_entries(_archive, 0);
    if (count < 0)
        refuseArchive(ZIP_ER_INCONS);
    // Checked before any entry is looked at. With the default limit 1000 entries pass and 1001 are
    // refused.
    if (count > _limits.maxEntries)
        throw ExchangeError(QStringLiteral(CORELIB_ZIP_TOO_MANY_ENTRIES).arg(_limits.maxEntries));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(_archive, zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME))
            refuseArchive(ZIP_ER_INCONS);
        const QString name = QString::fromUtf8(stat.name);
        if (isUnsafeName(name))
            throw ExchangeError(QStringLiteral(CORELIB_ZIP_NAME_OUTSIDE));
        if (_index.contains(name))
            throw ExchangeError(QStringLiteral(CORELIB_ZIP_NAME_TWICE));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw ExchangeError(QStringLiteral(CORELIB_ZIP_ENCRYPTED));
        // Each pass adds exactly one name or throws, so a name's position equals its libzip index,
        // and read() can pass the index straight on.
        _index.insert(name, qsizetype(_names.size()));
        _names.push_back(name);
    }
}

QByteArray ZipReader::read(int64_t index, int64_t maxBytes) {
    QByteArray content;
    read(index, maxBytes, [&](QByteArrayView piece) { content.append(piece); });
    return content;
}

// The callback gets pieces before the checksum is known, as libzip compares it at the entry's end.
// A caller must not rely on what it received until this returns.
void ZipReader::read(int64_t index, int64_t maxBytes,
                     const std::function<void(QByteArrayView)> &piece) {
    if (index < 0 || index >= _names.size())
        throw ExchangeError(QStringLiteral("The ZIP archive has no such entry."));
    // The stricter of the two limits applies, so a caller can narrow the archive's limit but not
    // widen it.
    const int64_t limit = std::min(maxBytes, _limits.maxEntryBytes);
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(_archive, zip_uint64_t(index), 0));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(_archive));
        if (code == ZIP_ER_COMPNOTSUPP)
            throw ExchangeError(QStringLiteral(CORELIB_ZIP_COMPRESSION));
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD)
            throw ExchangeError(QStringLiteral(CORELIB_ZIP_ENCRYPTED));
        refuseArchive(code);
    }
    char buffer[64 * 1024];
    int64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file.get()));
            if (code == ZIP_ER_CRC)
                throw ExchangeError(QStringLiteral(CORELIB_ZIP_ENTRY_CHECKSUM));
            // Running out of memory keeps its own sentence. Other failures while inflating are
            // reported as a damaged archive.
            refuseArchive(code == ZIP_ER_MEMORY ? code : ZIP_ER_INCONS);
        }
        if (n == 0)
            break;
        total += n;
        // Never reset, so reading an entry twice counts twice. With the default limits four
        // entries of 64 MiB reach 256 MiB exactly and pass; the first piece of a fifth read is
        // refused.
        _inflated += n;
        if (total > limit)
            throw ExchangeError(QStringLiteral(CORELIB_ZIP_ENTRY_TOO_LARGE).arg(sizeText(limit)));
        if (_inflated > _limits.maxTotalBytes)
            throw ExchangeError(
                QStringLiteral(CORELIB_ZIP_TOO_LARGE).arg(sizeText(_limits.maxTotalBytes)));
        // Handed over only after both limits held. The view points into the local buffer, which
        // the next round overwrites, so the callback must copy what it keeps.
        piece(QByteArrayView(buffer, n));
    }
}

} // namespace tvmcore
