/*
 * Reads a log file in short turns of the event loop and offers its records as a list with the
 * newest first. Each turn appends chunks to a buffer, takes the complete lines out of it,
 * publishes them as new top rows and schedules the next turn. The end of the file or the first
 * error closes the file and emits finished(), after the last rows have gone in. Timers are bound
 * to this object, so none fires after its destruction.
 */
#include "settings/logs/LogFileStream.h"

#include <QElapsedTimer>
#include <QTimer>

// _file is built from the _logPath member, since the parameter has been moved from; this relies on
// _logPath being declared before _file.
LogFileStream::LogFileStream(QString logPath, QObject *parent)
    : QAbstractListModel(parent), _logPath(std::move(logPath)), _file(_logPath) {
    // Opened and read from the event loop, so that whoever shows the model
    // has connected to it first.
    QTimer::singleShot(0, this, [this] {
        if (!_file.open(QIODevice::ReadOnly)) {
            fail(_file.errorString());
            return;
        }
        readSlice();
    });
}

LogFileStream::~LogFileStream() = default;

const LogRecord &LogFileStream::record(int row) const {
    // Records are kept in file order and counted from the back: with 5 records row 0 is index 4
    // and row 4 is index 0. The row must be in range, or at() throws.
    return _records.at(_records.size() - 1 - std::size_t(row));
}

int LogFileStream::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_records.size());
}

QVariant LogFileStream::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LogRecord &shown = record(index.row());
    if (role == Qt::DisplayRole)
        return shown.isRaw ? shown.raw : shown.message().value_or(QString());
    return {};
}

void LogFileStream::readSlice() {
    QElapsedTimer clock;
    clock.start();
    std::vector<LogRecord> read;
    bool atEnd = false;
    while (clock.elapsed() < sliceMilliseconds) {
        const QByteArray chunk = _file.read(chunkBytes);
        // An empty read means either the end or an error, and only error() tells them apart.
        if (chunk.isEmpty()) {
            if (_file.error() != QFileDevice::NoError) {
                publish(read);
                fail(_file.errorString());
                return;
            }
            atEnd = true;
        }
        _buffer += chunk;
        // Also called with the empty chunk at the end, which takes out a last line that has no
        // line break.
        if (!takeLines(read, atEnd)) {
            publish(read);
            fail(QStringLiteral("The log file is not valid UTF-8 text (line %1).").arg(_lineNumber));
            return;
        }
        if (atEnd)
            break;
    }
    publish(read);
    if (atEnd) {
        _file.close();
        _finished = true;
        emit finished();
        return;
    }
    QTimer::singleShot(0, this, &LogFileStream::readSlice);
}

bool LogFileStream::takeLines(std::vector<LogRecord> &into, bool atEnd) {
    qsizetype start = 0;
    // With "a\nbc" in the buffer, "a" is taken and "bc" waits for the next chunk. UTF-8 is checked
    // on whole lines only, so a character split between two chunks is not mistaken for an invalid
    // one.
    while (true) {
        qsizetype end = _buffer.indexOf('\n', start);
        if (end < 0) {
            if (!atEnd || start == _buffer.size())
                break;
            end = _buffer.size(); // the last line has no line break
        }
        QByteArrayView line(_buffer.constData() + start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        // Blank lines are counted too, although they give no record, so the number in the error
        // matches the file.
        ++_lineNumber;
        if (!line.isValidUtf8()) {
            _buffer.remove(0, end);
            return false;
        }
        if (!line.trimmed().isEmpty())
            into.push_back(LogRecord::fromLine(line));
        start = end + 1;
        if (end == _buffer.size())
            break;
    }
    // After a last line without a break, start is one past the buffer's size, so it is capped.
    _buffer.remove(0, qMin(start, _buffer.size()));
    return true;
}

void LogFileStream::publish(std::vector<LogRecord> &records) {
    if (records.empty())
        return;
    // The newest line is row 0, so new lines go in at the top.
    beginInsertRows(QModelIndex(), 0, int(records.size()) - 1);
    _records.insert(_records.end(), std::make_move_iterator(records.begin()),
                    std::make_move_iterator(records.end()));
    endInsertRows();
    records.clear();
}

void LogFileStream::fail(const QString &message) {
    _file.close();
    _error = message;
    _finished = true;
    emit finished();
}
