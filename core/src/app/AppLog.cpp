#include "app/AppLog.h"

#include "runtime/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace tvmcore {
namespace {

QString levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
        return QStringLiteral("TRACE");
    case LogLevel::Debug:
        return QStringLiteral("DEBUG");
    case LogLevel::Info:
        return QStringLiteral("INFO");
    case LogLevel::Warn:
        return QStringLiteral("WARN");
    case LogLevel::Error:
        return QStringLiteral("ERROR");
    }
    return QStringLiteral("INFO");
}

} // namespace

AppLog::AppLog(Limits limits) : _limits(limits) {}

QByteArray AppLog::formatLine(LogLevel level, const QString &target, const QString &message,
                              const QJsonObject &fields) {
    QJsonObject allFields = fields;
    allFields.insert(QStringLiteral("message"), message);
    const QJsonObject line{
        {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("level"), levelName(level)},
        {QStringLiteral("target"), target},
        {QStringLiteral("fields"), allFields},
    };
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

void AppLog::write(LogLevel level, const QString &target, const QString &message,
                   const QJsonObject &fields) {
    const QByteArray line = formatLine(level, target, message, fields);
    std::lock_guard lock(_mutex);
    if (!_file.isOpen()) {
        _waiting.push_back(line);
        while (int(_waiting.size()) > _limits.bufferedLines)
            _waiting.pop_front();
        return;
    }
    appendLocked(line);
}

QString AppLog::pathOf(int index) const {
    const QString base = _directory + QLatin1Char('/') + QLatin1StringView(kFileName);
    return index == 0 ? base : base + QLatin1Char('.') + QString::number(index);
}

bool AppLog::open(const QString &directory) {
    std::lock_guard lock(_mutex);
    if (_file.isOpen() && _directory == directory)
        return true;
    if (!PrivateFiles::ensureDirectory(directory))
        return false;
    _file.close();
    _directory = QFileInfo(directory).absoluteFilePath();
    if (!openCurrentLocked())
        return false;
    std::deque<QByteArray> waiting;
    waiting.swap(_waiting);
    for (const QByteArray &line : waiting)
        appendLocked(line);
    return true;
}

bool AppLog::isOpen() const {
    std::lock_guard lock(_mutex);
    return _file.isOpen();
}

bool AppLog::openCurrentLocked() {
    _file.setFileName(pathOf(0));
    if (!PrivateFiles::open(_file, QIODevice::WriteOnly | QIODevice::Append))
        return false;
    _size = _file.size();
    return true;
}

void AppLog::appendLocked(const QByteArray &line) {
    if (_size > 0 && _size + line.size() > _limits.maxFileBytes)
        rotateLocked();
    if (!_file.isOpen())
        return;
    if (_file.write(line) == line.size()) {
        _size += line.size();
        _file.flush();
    }
}

void AppLog::rotateLocked() {
    _file.close();
    QFile::remove(pathOf(_limits.keptFiles - 1));
    for (int i = _limits.keptFiles - 2; i >= 0; --i)
        if (QFile::exists(pathOf(i)))
            QFile::rename(pathOf(i), pathOf(i + 1));
    openCurrentLocked();
}

QStringList AppLog::tail(int maxLines) const {
    QList<QByteArray> lines;
    {
        std::lock_guard lock(_mutex);
        if (!_file.isOpen()) {
            for (const QByteArray &line : _waiting)
                lines.append(line.chopped(1));
        } else {
            QFile current(pathOf(0));
            if (current.open(QIODevice::ReadOnly))
                lines = current.readAll().split('\n');
        }
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList out;
    const qsizetype first = std::max<qsizetype>(0, lines.size() - std::max(0, maxLines));
    for (qsizetype i = first; i < lines.size(); ++i)
        out.append(QString::fromUtf8(lines[i]));
    return out;
}

AppLog::Status AppLog::status() const {
    std::lock_guard lock(_mutex);
    Status status;
    if (_directory.isEmpty())
        return status;
    status.currentFile = pathOf(0);
    status.currentSize = _size;
    for (int i = 0; i < _limits.keptFiles; ++i) {
        const QFileInfo info(pathOf(i));
        if (!info.exists())
            continue;
        status.files.append(info.absoluteFilePath());
        status.totalSize += info.size();
    }
    return status;
}

bool AppLog::removeFiles() {
    std::lock_guard lock(_mutex);
    if (_directory.isEmpty())
        return false;
    _file.close();
    bool removed = true;
    for (int i = 0; i < _limits.keptFiles; ++i)
        if (QFile::exists(pathOf(i)) && !QFile::remove(pathOf(i)))
            removed = false;
    const bool reopened = openCurrentLocked();
    return removed && reopened;
}

} // namespace tvmcore
