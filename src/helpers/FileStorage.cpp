/*
 * Writes whole files through QSaveFile and puts the file dialogs in front of that. exportBuffer
 * asks for a path and writes synchronously once it has one, so a write failure leaves through its
 * task.
 */
#include "helpers/FileStorage.h"

#include "helpers/FileDialogs.h"
#include "helpers/FileStorageError.h"

#include <QSaveFile>

namespace {

FileStorageError writeError(const QSaveFile &file) {
    return FileStorageError(FileStorageError::Kind::NotSaved, file.errorString());
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(file);
    if (file.write(bytes) != bytes.size()) {
        // The error is taken before cancelWriting, which could change the file's error state.
        const FileStorageError error = writeError(file);
        file.cancelWriting();
        throw error;
    }
    // Until commit renames the temporary file into place, the destination keeps its old content;
    // leaving without it discards the new bytes.
    if (!file.commit())
        throw writeError(file);
}

QCoro::Task<bool> exportBuffer(FileDialogs &dialogs, QWidget *parent, QByteArray bytes,
                               QString suggestedName) {
    const std::optional<QString> path = co_await dialogs.saveFile(parent, QString(), suggestedName);
    if (!path)
        co_return false;
    writeFileAtomically(*path, bytes);
    co_return true;
}

QCoro::Task<std::optional<QString>> openAnyFile(FileDialogs &dialogs, QWidget *parent) {
    // No type group of our own: the toolkit's "every file" group, in the
    // person's language.
    const std::optional<QString> path = co_await dialogs.openFile(parent, QString(), {});
    co_return path;
}
