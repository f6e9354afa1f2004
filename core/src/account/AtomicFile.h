#pragma once

#include <QByteArray>
#include <QString>

namespace tvmcore {

// Owner-only files written so that a crash leaves either the old or the new
// content, never a mix: a temporary file beside the target, flushed to disk,
// renamed over it, and the folder flushed too.
class AtomicFile {
public:
    static bool write(const QString &path, const QByteArray &content);

    // Creates the folder and its missing parents; the folder itself 0700.
    static bool ensurePrivateDirectory(const QString &path);
    // Creates an empty 0600 file when there is none, for files that another
    // library opens (the database), so they are never readable by others.
    static bool ensurePrivateFile(const QString &path);
};

} // namespace tvmcore
