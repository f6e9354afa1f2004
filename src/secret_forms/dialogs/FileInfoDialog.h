#pragma once

#include "secret_forms/fields/FileMetaData.h"

#include <QCoro/QCoroTask>
#include <QWidget>

// The facts of a stored file: its name, type, size and checksum, each
// copied by a press. Closed by "Ok".
class FileInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit FileInfoDialog(const FileMetaData &meta, QWidget *parent = nullptr);
};

// Shows the file's facts on the main navigator's dialog layer; answers once
// it has closed.
QCoro::Task<void> openFileInfo(FileMetaData meta);
