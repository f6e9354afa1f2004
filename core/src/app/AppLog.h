#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>

namespace tvmcore {

enum class LogLevel { Trace, Debug, Info, Warn, Error };

// The application log: one JSON object per line with "timestamp", "level",
// "target" and "fields" (holding "message"), in a folder of rotated files.
// Lines written before the folder is known wait in memory and are written
// first once it is. Lines carry ids and failures, never stored values.
class AppLog {
public:
    struct Limits {
        qint64 maxFileBytes = 1024 * 1024;
        int keptFiles = 5; // the current file and its rotated predecessors
        int bufferedLines = 1000;
    };
    struct Status {
        QString currentFile;
        qint64 currentSize = 0;
        QStringList files;
        qint64 totalSize = 0;
    };

    static constexpr auto kFileName = "app.log";

    AppLog() : AppLog(Limits{}) {}
    explicit AppLog(Limits limits);

    void write(LogLevel level, const QString &target, const QString &message,
               const QJsonObject &fields = {});

    // Starts writing into `directory` (created owner-only), flushing what
    // waited. False when the folder or its file cannot be opened.
    bool open(const QString &directory);
    bool isOpen() const;

    // The last lines of the current file (of the waiting lines before open).
    QStringList tail(int maxLines) const;
    Status status() const;
    // Removes every log file and goes on in a fresh current file.
    bool removeFiles();

    static QByteArray formatLine(LogLevel level, const QString &target, const QString &message,
                                 const QJsonObject &fields);

private:
    QString pathOf(int index) const;
    bool openCurrentLocked();
    void appendLocked(const QByteArray &line);
    void rotateLocked();

    const Limits _limits;
    mutable std::mutex _mutex;
    QString _directory;
    QFile _file;
    qint64 _size = 0;
    std::deque<QByteArray> _waiting;
};

} // namespace tvmcore
