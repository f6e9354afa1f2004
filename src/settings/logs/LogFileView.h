#pragma once

#include <QWidget>

class LogFileStream;
class QListView;

// The lines of a log file, newest first, read once when the view is made;
// when the file cannot be read the error view takes the list's place.
class LogFileView : public QWidget {
    Q_OBJECT
public:
    explicit LogFileView(const QString &logPath, QWidget *parent = nullptr);

    LogFileStream *stream() const { return _stream; }
    QListView *list() const { return _list; }

private:
    void showError();

    LogFileStream *_stream;
    QListView *_list;
};
