#pragma once

#include <QString>

// A local file chosen to become a file secret, after its symbolic links were
// resolved.
struct RegularFile {
    QString path;         // as given, kept for the secret
    QString resolvedPath; // the target of every symbolic link on the way
    QString name;         // the target's last path segment
};

// Resolves the path and accepts only a regular file. A directory, a pipe, a
// socket, a device or a missing target fails with NotRegularFile; a path that
// cannot be resolved for another reason (no permission, a link loop) fails
// with FileStorageError carrying the system's reason. Nothing is opened, so a
// pipe never blocks.
RegularFile resolveRegularFile(const QString &path);
