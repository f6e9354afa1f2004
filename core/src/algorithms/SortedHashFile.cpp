#include "SortedHashFile.h"

#include "CoreAlgorithmError.h"

namespace {

// Far longer than any "HASH:COUNT" line; a longer one means a wrong file.
constexpr qint64 kMaxLine = 256;

CoreAlgorithmError malformedHashFile() {
    return CoreAlgorithmError(
        QStringLiteral("The breach list is not a sorted list of SHA-1 hashes."));
}

} // namespace

SortedHashFile::SortedHashFile(const QString &path) : _file(path) {
    if (!_file.open(QIODevice::ReadOnly))
        throw CoreAlgorithmError(QStringLiteral("The breach list cannot be read."));
    _size = _file.size();
}

SortedHashFile::Line SortedHashFile::parse(qint64 start, const QByteArray &raw) const {
    Line line;
    line.start = start;
    line.next = start + raw.size() + 1;
    const QByteArray text = raw.trimmed();
    const qsizetype colon = text.indexOf(':');
    line.hash = (colon < 0 ? text : text.left(colon)).toUpper();
    if (line.hash.size() != 40 || !isUpperHex(line.hash))
        throw malformedHashFile();
    line.listed = true;
    if (colon >= 0) {
        bool ok = false;
        const qulonglong count = text.mid(colon + 1).trimmed().toULongLong(&ok);
        if (!ok)
            throw malformedHashFile();
        line.listed = count > 0;
    }
    return line;
}

SortedHashFile::Line SortedHashFile::lineAtOrAfter(qint64 offset) {
    qint64 start = offset;
    if (offset > 0) {
        // A line starts right after a line feed: find the first one at or
        // after offset - 1.
        if (!_file.seek(offset - 1))
            throw malformedHashFile();
        const QByteArray chunk = _file.read(kMaxLine);
        const qsizetype feed = chunk.indexOf('\n');
        if (feed < 0) {
            if (offset - 1 + chunk.size() < _size)
                throw malformedHashFile();
            return {};
        }
        start = offset - 1 + feed + 1;
    }
    if (start >= _size)
        return {};
    if (!_file.seek(start))
        throw malformedHashFile();
    const QByteArray chunk = _file.read(kMaxLine);
    qsizetype feed = chunk.indexOf('\n');
    if (feed < 0) {
        if (start + chunk.size() < _size)
            throw malformedHashFile();
        feed = chunk.size();
    }
    const QByteArray raw = chunk.left(feed);
    if (raw.trimmed().isEmpty() && start + feed + 1 >= _size)
        return {}; // a blank line closing the file
    return parse(start, raw);
}

bool SortedHashFile::contains(const QByteArray &hash) {
    // Invariant: every line starting before lo sorts before the hash, and no
    // line starting in [hi, end) matters any more.
    qint64 lo = 0;
    qint64 hi = _size;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        const Line line = lineAtOrAfter(mid);
        if (line.start < 0 || line.start >= hi) {
            hi = mid;
        } else if (line.hash < hash) {
            lo = line.next;
        } else {
            hi = mid;
        }
    }
    const Line line = lineAtOrAfter(lo);
    return line.start >= 0 && line.hash == hash && line.listed;
}

bool SortedHashFile::isUpperHex(const QByteArray &text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}
