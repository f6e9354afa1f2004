#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A local, sorted list of upper-case SHA-1 hashes, one per line as "HASH" or
// "HASH:COUNT", searched in place by bisection so that even a list of many
// gigabytes is never read whole.
class SortedHashFile {
public:
    // Opens the list; throws CoreAlgorithmError when it cannot be read.
    explicit SortedHashFile(const QString &path);

    // Whether the 40-digit upper-case hash is listed with a count other than
    // 0. Throws CoreAlgorithmError when a line read on the way is malformed.
    bool contains(const QByteArray &hash);

    // Whether the text holds only the digits of upper-case hexadecimal.
    static bool isUpperHex(const QByteArray &text);

private:
    struct Line {
        qint64 start = -1; // -1: no line starts at or after the offset
        qint64 next = 0;   // where the following line starts
        QByteArray hash;
        bool listed = false;
    };

    Line lineAtOrAfter(qint64 offset);
    Line parse(qint64 start, const QByteArray &raw) const;

    QFile _file;
    qint64 _size = 0;
};
