#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include <functional>

// Runs an export that the core library writes to a path of its own, so that
// the file the person chose appears complete or not at all: the core library
// writes into a private temporary directory, and the result is copied to the
// destination through QSaveFile. A failed export leaves the destination as it
// was (a file already there is replaced only on success) and no partial file
// behind. Fails with the export's failure, or with FileStorageError when the
// destination cannot be written.
QCoro::Task<void> exportAtomically(QString destination,
                                   std::function<QFuture<void>(const QString &path)> write);
