#pragma once

#include "helpers/FileDialogs.h"

// FileDialogs through QFileDialog: the native dialogs where the platform has
// them. Each dialog runs modally on the GUI thread and answers once closed.
class QtFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget *parent, QString title,
                                                 QStringList nameFilters) override;
    QCoro::Task<QStringList> openFiles(QWidget *parent, QString title,
                                       QStringList nameFilters) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title,
                                                 QString suggestedName) override;
    QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *parent, QString title) override;
};

// The dialogs every action of the application asks: the platform's, unless
// a test installed its own (null puts the platform's back).
FileDialogs &sharedFileDialogs();
void installSharedFileDialogs(FileDialogs *dialogs);
