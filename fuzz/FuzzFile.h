#pragma once

// For the targets whose reader takes a path, as imports and the update feed
// do: the input written to one file of this process, read back through the
// same checks a chosen file gets.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace tvm::fuzz {

inline QString inputFile(const QByteArray &bytes) {
    static const QString path = QDir::temp().filePath(
        QStringLiteral("tvm-fuzz-input-%1").arg(qint64(::getpid())));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size())
        abort();
    return path;
}

} // namespace tvm::fuzz
