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
};

} // namespace tvmcore
