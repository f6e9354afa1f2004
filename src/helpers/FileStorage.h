#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class FileDialogs;
class QWidget;

// Writes the bytes to the path atomically: the file appears complete or not at
// all, and a file already there is replaced only on success. Fails with
// FileStorageError.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Asks where to save the bytes, offering suggestedName, and writes them there.
// False when the person cancels; fails with FileStorageError when the file
// cannot be written.
QCoro::Task<bool> exportBuffer(FileDialogs &dialogs, QWidget *parent, QByteArray bytes,
                               QString suggestedName);

// The open dialog with the one type group that accepts every file.
QCoro::Task<std::optional<QString>> openAnyFile(FileDialogs &dialogs, QWidget *parent);
