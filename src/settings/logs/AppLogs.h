#pragma once

#include "ffi/api/types/AppLogStatus.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class CoreApplication;
class LogFileView;
class LogPageContent;

// The application-log page: the current log file's name with the number and
// size of all log files, "Delete logs" and "Open logs folder", and the lines
// of the current file, newest first. The status and the file are read
// afresh on every visit and after every deletion.
class AppLogs : public QWidget {
    Q_OBJECT
public:
    explicit AppLogs(std::shared_ptr<CoreApplication> app, QWidget *parent = nullptr);

    // The view of the current file; null while the status is pending or failed.
    LogFileView *fileView() const { return _fileView; }
    // How many times the page has read the status (the first read included).
    int refreshCount() const { return _refreshCount; }

    // The folder of the log file, as the desktop opens it.
    static QUrl folderUrl(const QString &logFile);

signals:
    // Each time a read of the status has been shown (or its failure).
    void refreshed();

private:
    void refresh();
    QCoro::Task<void> load(int round);
    QCoro::Task<void> deleteLogs();
    QWidget *actions(const AppLogStatus &status);

    std::shared_ptr<CoreApplication> _app;
    LogPageContent *_content;
    LogFileView *_fileView = nullptr;
    int _refreshCount = 0;
    bool _deleting = false;
};
