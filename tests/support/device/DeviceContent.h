#pragma once

// What the device program stores under a label, made from the label alone,
// so that whoever checks an account later knows what each secret must hold
// without being told. Labels starting with 'f' are files, others notes.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace devicecontent {

inline bool isFile(const QString &label) {
    return label.startsWith(QLatin1Char('f'));
}

inline QByteArray hashOf(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The digest by which a device reports what it read.
inline QString digest(const QByteArray &bytes) {
    return QString::fromLatin1(hashOf(bytes).toHex());
}

inline QString noteText(const QString &label) {
    return QStringLiteral("note %1 %2").arg(label, digest(label.toUtf8()));
}

// Between 1 and about 96 KiB of bytes that differ from label to label.
inline QByteArray fileBytes(const QString &label) {
    QByteArray block = hashOf(label.toUtf8());
    const int size = 1 + (uchar(block[0]) << 8 | uchar(block[1])) * 3 / 2;
    QByteArray bytes;
    bytes.reserve(size + block.size());
    while (bytes.size() < size) {
        bytes += block;
        block = hashOf(block);
    }
    bytes.truncate(size);
    return bytes;
}

// The digest a device reports for the secret stored under `label`.
inline QString expectedDigest(const QString &label) {
    return digest(isFile(label) ? fileBytes(label) : noteText(label).toUtf8());
}

} // namespace devicecontent
