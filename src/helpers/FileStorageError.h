#pragma once

#include <QString>

#include <stdexcept>

// A file that could not be written or a path that could not be resolved; the
// text is a sentence for people and names no file contents. A failure of a
// known kind carries the system's reason apart, so that the person reads the
// sentence in the window's language; what() stays English, for the log.
class FileStorageError : public std::runtime_error {
public:
    enum class Kind { Other, NotSaved, NotRead, DownloadNotSaved };

    explicit FileStorageError(const QString &message) : std::runtime_error(message.toStdString()) {}
    FileStorageError(Kind kind, const QString &reason)
        : std::runtime_error(englishText(kind, reason).toStdString()), _kind(kind),
          _reason(reason) {}

    Kind kind() const { return _kind; }
    // The system's own words for what went wrong (a QFile error string).
    const QString &reason() const { return _reason; }

private:
    static QString englishText(Kind kind, const QString &reason) {
        switch (kind) {
        case Kind::NotSaved:
            return QStringLiteral("The file could not be saved: %1").arg(reason);
        case Kind::NotRead:
            return QStringLiteral("The file could not be read: %1").arg(reason);
        case Kind::DownloadNotSaved:
            return QStringLiteral("The download could not be saved: %1").arg(reason);
        case Kind::Other:
            break;
        }
        return reason;
    }

    Kind _kind = Kind::Other;
    QString _reason;
};
