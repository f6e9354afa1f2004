#pragma once

#include "settings/logs/LogRecord.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

// The lines of one log file as a list, newest first. The file is read once,
// from its start, in chunks: each turn of the event loop reads and parses for
// a few milliseconds and shows what it has, so that a large file never holds
// up the window. Lines written later are not followed. A file that cannot be
// opened or read, or that is not UTF-8, ends the reading with an error; the
// rows read before it stay in the model.
class LogFileStream : public QAbstractListModel {
    Q_OBJECT
public:
    // Time one turn may spend; the window stays responsive well inside a
    // 16 ms frame.
    static constexpr int sliceMilliseconds = 8;
    static constexpr qint64 chunkBytes = 64 * 1024;

    explicit LogFileStream(QString logPath, QObject *parent = nullptr);
    ~LogFileStream() override;

    const QString &logPath() const { return _logPath; }
    // The record shown in that row (row 0 is the last line read).
    const LogRecord &record(int row) const;
    const std::optional<QString> &error() const { return _error; }
    bool isFinished() const { return _finished; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    // Once, at the end of the file or at the error.
    void finished();

private:
    void readSlice();
    // Takes the complete lines out of the buffer; false on invalid UTF-8.
    bool takeLines(std::vector<LogRecord> &into, bool atEnd);
    void publish(std::vector<LogRecord> &records);
    void fail(const QString &message);

    QString _logPath;
    QFile _file;
    QByteArray _buffer;
    qsizetype _lineNumber = 0;
    std::vector<LogRecord> _records; // in file order
    std::optional<QString> _error;
    bool _finished = false;
};
