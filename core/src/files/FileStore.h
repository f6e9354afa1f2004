#pragma once

#include "files/FileCipher.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace tvmcore {

class SourceFile;

// The encrypted files of one account, under "files" in its folder: one
// folder per account folder and secret, each file named by the lower-case
// hexadecimal SHA-256 of its stored bytes. A new file is encrypted under
// "files/.incoming" and moves into place only once the record that names it
// is committed; whatever a failure or a crash leaves behind is swept. File
// names from outside are checked before they become paths.
class FileStore {
public:
    explicit FileStore(const QString &accountDirectory);

    static constexpr auto kDirectoryName = "files";

    const QString &root() const { return _root; }
    QString directoryOf(const QUuid &folderId, const QUuid &secretId) const;
    // Throws FileError when `fileName` is not a stored file's name.
    QString pathOf(const QUuid &folderId, const QUuid &secretId, const QString &fileName) const;

    static bool isFileName(const QString &fileName);
    static QString nameOf(const QByteArray &checksum);

    // A file encrypted on its way in. Removed when dropped, unless placed.
    class Incoming {
    public:
        Incoming() = default;
        ~Incoming();
        Incoming(Incoming &&other) noexcept;
        Incoming &operator=(Incoming &&other) noexcept;
        Incoming(const Incoming &) = delete;
        Incoming &operator=(const Incoming &) = delete;

        const QString &name() const { return _name; }
        uint64_t size() const { return _size; }
        const QByteArray &checksum() const { return _checksum; }

        // Leaves the file where it is for a sweep to finish: once a commit
        // names it, it must not be removed.
        void release();

    private:
        friend class FileStore;
        void discard();

        QString _path;
        QString _name;
        QByteArray _checksum;
        uint64_t _size = 0;
    };
    // Encrypts the source under `key` into the incoming folder. Throws
    // FileError.
    Incoming encrypt(SourceFile &source, const SecureBuffer &key,
                     const std::function<bool()> &keepGoing = {}) const;

    // A file encrypted elsewhere (a folder file's), written into the
    // incoming folder piece by piece as `feed` hands them over; its SHA-256
    // must give `expectedName`, or FileError says it does not match.
    using Feed = std::function<void(const std::function<void(QByteArrayView)> &piece)>;
    Incoming receive(const QString &expectedName, uint64_t size, const Feed &feed) const;

    // After the commit that names the file: into the secret's folder.
    // False when it could not be moved; a later sweep still finds it.
    bool place(Incoming &file, const QUuid &folderId, const QUuid &secretId) const;
    // After the commit that moved the secret.
    bool move(const QString &fileName, const QUuid &secretId, const QUuid &from,
              const QUuid &to) const;
    bool remove(const QUuid &folderId, const QUuid &secretId, const QString &fileName) const;

    // The files that each secret (account folder, secret) names.
    using Holdings = std::map<std::pair<QUuid, QUuid>, std::set<QString>>;
    // Finishes what a crash interrupted and removes what no record names:
    // a named file that is missing is taken from the incoming folder or from
    // the secret's folder under another account folder (a move cut short);
    // then every file that `held` does not name goes, incoming files still
    // being written excepted.
    void sweep(const Holdings &held) const;
    // Removes a secret's folder and whatever is in it but `keep`.
    void prune(const QUuid &folderId, const QUuid &secretId,
               const std::set<QString> &keep = {}) const;

private:
    QString incomingDirectory() const;
    bool ensureDirectory(const QString &path) const;
    // A new partial file in the incoming folder, marked as being written.
    Incoming startIncoming() const;
    // Renames the finished partial file to `name`, which records will use.
    void finishIncoming(Incoming &incoming, const QString &name, const QByteArray &checksum,
                        uint64_t size) const;

    QString _root;
};

} // namespace tvmcore
