#include "helpers/CoreExport.h"

#include "helpers/FileStorageError.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

FileStorageError saveError(const QString &reason) {
    return FileStorageError(QStringLiteral("The file could not be saved: %1").arg(reason));
}

} // namespace

QCoro::Task<void> exportAtomically(QString destination,
                                   std::function<QFuture<void>(const QString &path)> write) {
    // Opened first, so that an unwritable destination fails before any work.
    QSaveFile target(destination);
    if (!target.open(QIODevice::WriteOnly))
        throw saveError(target.errorString());
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw saveError(scratch.errorString());
    // The same file name, in case the writer goes by its extension.
    const QString written = scratch.filePath(QFileInfo(destination).fileName());

    QFuture<void> exported = write(written);
    co_await exported;

    QFile source(written);
    if (!source.open(QIODevice::ReadOnly))
        throw saveError(source.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw saveError(source.errorString());
        if (target.write(chunk) != chunk.size())
            throw saveError(target.errorString());
    }
    if (!target.commit())
        throw saveError(target.errorString());
}
