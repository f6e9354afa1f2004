/*
 * Opens the destination once as a test, then passes the same path to the caller's export and
 * awaits it; a failed test throws before write is called.
 */
#include "helpers/CoreExport.h"

#include "helpers/FileStorageError.h"

#include <QCoro/QCoroFuture>
#include <QSaveFile>

namespace {

FileStorageError saveError(const QString &reason) {
    return FileStorageError(FileStorageError::Kind::NotSaved, reason);
}

} // namespace

// Both parameters are taken by value, so they stay alive while the export is awaited.
QCoro::Task<void> exportAtomically(QString destination,
                                   std::function<QFuture<void>(const QString &path)> write) {
    {
        // Opened and dropped uncommitted: the destination is not touched.
        QSaveFile probe(destination);
        if (!probe.open(QIODevice::WriteOnly))
            throw saveError(probe.errorString());
    }
    QFuture<void> exported = write(destination);
    co_await exported;
}
