#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Secret.h"
#include "files/FileStore.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>

namespace tvmcore {

// The files a change brings in: each new file of a secret is encrypted
// under a fresh key of its own before the change is committed, and moves
// into the account's files only after it. Whatever is not placed is removed
// when the intake is dropped.
class FileIntake {
public:
    explicit FileIntake(FileStore store) : _store(std::move(store)) {}

    // Encrypts every file of `secret` that the person has just chosen, fills
    // in its checksum and size, and drops every path: where a file came
    // from is not kept. `announce` hears each file's name before it is
    // encrypted. Throws FileError.
    void take(Secret &secret, const std::function<void(const QString &name)> &announce,
              const std::function<bool()> &keepGoing = {});

    bool holds(const QString &fileName) const { return _taken.contains(fileName); }
    SecureBuffer keyOf(const QString &fileName) const;
    // After the commit; false when the file could not be moved into place.
    bool place(const QString &fileName, const QUuid &folderId, const QUuid &secretId);

private:
    struct Taken {
        FileStore::Incoming file;
        SecureBuffer key;
    };
    FileStore _store;
    std::map<QString, Taken> _taken;
};

} // namespace tvmcore
