#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct zip;

namespace tvmcore {

// Reads a ZIP archive that came from outside, trusting nothing it declares:
// the entries are counted and their names checked when it opens (no "..",
// no leading "/", no backslash, no duplicates, nothing encrypted), entries
// are only ever read by index into memory or a callback (never extracted
// onto disk by name), inflated bytes are counted against the limits as
// they come, and the CRC of every entry read to its end is checked.
// Failures throw ExchangeError, or FileError for a path that is not an
// ordinary file.
class ZipReader {
public:
    struct Limits {
        int64_t maxEntries = 1000;
        int64_t maxEntryBytes = int64_t(64) << 20;
        int64_t maxTotalBytes = int64_t(256) << 20;
    };

    static ZipReader open(const QString &path, const Limits &limits);
    static ZipReader fromBytes(const QByteArray &bytes, const Limits &limits);
    ~ZipReader();
    ZipReader(ZipReader &&other) noexcept;
    ZipReader &operator=(ZipReader &&) = delete;
    ZipReader(const ZipReader &) = delete;

    // Every entry's name, by index; folders end with "/".
    const QStringList &names() const { return _names; }
    // The index of the entry named exactly so, or -1.
    int64_t indexOf(const QString &name) const { return _index.value(name, -1); }

    // The whole entry, at most `maxBytes` (and the archive's limits).
    QByteArray read(int64_t index, int64_t maxBytes);
    // The entry in pieces of at most 64 KiB, handed over as they inflate.
    void read(int64_t index, int64_t maxBytes, const std::function<void(QByteArrayView)> &piece);

private:
    ZipReader(zip *archive, const Limits &limits, const QByteArray *bytes);
    void list();

    zip *_archive = nullptr;
    Limits _limits;
    QByteArray _bytes; // what a from-bytes archive reads from
    QStringList _names;
    QHash<QString, int64_t> _index; // by name: archives may hold very many entries
    int64_t _inflated = 0;
};

} // namespace tvmcore
