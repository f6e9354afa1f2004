#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include <functional>

// Runs an export that the core library writes straight to the path the
// person chose: the core builds it owner-only in its private scratch folder
// and places it there in one step, so that the file appears complete or not
// at all and no plaintext export ever passes through a folder of ours. Only
// whether the destination can be written is checked here first, so that an
// unwritable destination fails before any work (FileStorageError); a failed
// export fails with its own failure.
QCoro::Task<void> exportAtomically(QString destination,
                                   std::function<QFuture<void>(const QString &path)> write);
