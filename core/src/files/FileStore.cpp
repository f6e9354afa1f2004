/*
 * Keeps an account's encrypted files as folder/secret/name below `_root`, where the name is the
 * checksum of the stored bytes. A new file passes through the incoming directory: encrypt or
 * receive writes it under a random name, finishIncoming renames it to its checksum, and place
 * moves it to its secret. Until then an Incoming owns it and deletes it when destroyed, unless
 * release lets go of it. sweep brings the disk back in line with the holdings it is given, and the
 * process-wide set of active paths keeps it from deleting files still being written.
 */
#include "files/FileStore.h"

#include "files/FileError.h"
#include "runtime/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <mutex>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tvmcore {
namespace {

// Neither can pass for stored data: a name with a leading dot is no id, and 32 hex digits with the
// ending below are no checksum name.
const QString kIncoming = QStringLiteral(".incoming");
const QString kPartial = QStringLiteral(".part");

QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces);
}

// The incoming files that streams are writing right now, in any account of
// this process: a sweep must leave them alone.
std::mutex &activeMutex() {
    static std::mutex mutex;
    return mutex;
}
std::set<QString> &activePaths() {
    static std::set<QString> paths;
    return paths;
}

void setActive(const QString &path, bool active) {
    std::lock_guard lock(activeMutex());
    if (active)
        activePaths().insert(path);
    else
        activePaths().erase(path);
}

bool isActive(const QString &path) {
    std::lock_guard lock(activeMutex());
    return activePaths().contains(path);
}

// Renames are durable only once their folder is flushed too.
void syncDirectory(const QString &directory) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

// On POSIX, fsync covers only what has left QFile's own buffer, so that must be flushed first:
// FileCipher::encrypt does it at its end, and receive right before calling this.
bool syncFile(QFile &file) {
#ifndef Q_OS_WIN
    return ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

// Only the exact spelling that idText gives counts. QUuid would also read braces or capitals, and
// a path rebuilt from such an id could name another directory.
bool isIdName(const QString &name) {
    return !QUuid(name).isNull() && idText(QUuid(name)) == name;
}

void removeIfEmpty(const QString &path) {
    QDir().rmdir(path); // fails, as it should, when anything is left
}

} // namespace

FileStore::FileStore(const QString &accountDirectory)
    : _root(accountDirectory + QLatin1Char('/') + QLatin1String(kDirectoryName)) {}

QString FileStore::incomingDirectory() const {
    return _root + QLatin1Char('/') + kIncoming;
}

QString FileStore::directoryOf(const QUuid &folderId, const QUuid &secretId) const {
    return _root + QLatin1Char('/') + idText(folderId) + QLatin1Char('/') + idText(secretId);
}

QString FileStore::pathOf(const QUuid &folderId, const QUuid &secretId,
                          const QString &fileName) const {
    if (!isFileName(fileName))
        throw FileError(QStringLiteral("The file name is not the name of a stored file."));
    return directoryOf(folderId, secretId) + QLatin1Char('/') + fileName;
}

// Accepts exactly 64 lower-case hex digits, as nameOf makes from 32 bytes, so no separator or dot
// can get into a path built from the name.
bool FileStore::isFileName(const QString &fileName) {
    if (fileName.size() != 2 * crypto_hash_sha256_BYTES)
        return false;
    for (const QChar c : fileName)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString FileStore::nameOf(const QByteArray &checksum) {
    return QString::fromLatin1(checksum.toHex());
}

bool FileStore::ensureDirectory(const QString &path) const {
    // Every level below the account's folder is owner-only too.
    if (!PrivateFiles::ensureDirectory(_root))
        return false;
    // `path` must lie below `_root`. For folder F and secret S this makes `_root`/F first and then
    // `_root`/F/S.
    QString current = _root;
    for (const QString &part : QDir(_root).relativeFilePath(path).split(QLatin1Char('/'))) {
        current += QLatin1Char('/') + part;
        if (!PrivateFiles::ensureDirectory(current))
            return false;
    }
    return true;
}

FileStore::Incoming::~Incoming() {
    discard();
}

// Emptying the other path hands over the ownership: if it stayed, the destructor of the moved-from
// object would delete the file.
FileStore::Incoming::Incoming(Incoming &&other) noexcept
    : _path(std::exchange(other._path, {})), _name(std::move(other._name)),
      _checksum(std::move(other._checksum)), _size(other._size) {}

FileStore::Incoming &FileStore::Incoming::operator=(Incoming &&other) noexcept {
    if (this != &other) {
        discard();
        _path = std::exchange(other._path, {});
        _name = std::move(other._name);
        _checksum = std::move(other._checksum);
        _size = other._size;
    }
    return *this;
}

// Leaves the file on disk without an owner. From then on a sweep may move it to its secret if the
// holdings name it, or delete it.
void FileStore::Incoming::release() {
    if (_path.isEmpty())
        return;
    setActive(_path, false);
    _path.clear();
}

void FileStore::Incoming::discard() {
    if (_path.isEmpty())
        return;
    QFile::remove(_path);
    setActive(_path, false);
    _path.clear();
}

FileStore::Incoming FileStore::startIncoming() const {
    const QString directory = incomingDirectory();
    if (!ensureDirectory(directory))
        throw FileError(QStringLiteral("The folder of the account's files cannot be created."));
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    const QString partial =
        directory + QLatin1Char('/') +
        QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex()) +
        kPartial;
    // Marked before the file exists, so that no sweep can find it unmarked.
    setActive(partial, true);
    Incoming incoming;
    incoming._path = partial; // removed from here on if anything fails
    return incoming;
}

void FileStore::finishIncoming(Incoming &incoming, const QString &name, const QByteArray &checksum,
                               uint64_t size) const {
    const QString directory = incomingDirectory();
    const QString partial = incoming._path;
    const QString named = directory + QLatin1Char('/') + name;
    // The new name is marked before the rename and the old one cleared after it, so the file is
    // covered under whichever name a sweep sees. If the rename fails, `incoming` still has the
    // partial path and removes that file.
    setActive(named, true);
    if (!QFile::rename(partial, named)) {
        setActive(named, false);
        throw FileError(QStringLiteral("The encrypted file could not be stored."));
    }
    setActive(partial, false);
    incoming._path = named;
    incoming._name = name;
    incoming._checksum = checksum;
    incoming._size = size;
    syncDirectory(directory);
}

FileStore::Incoming FileStore::encrypt(SourceFile &source, const SecureBuffer &key,
                                       const std::function<bool()> &keepGoing) const {
    // Declared before the QFile, so on an exception the file is closed first and then deleted;
    // Windows can refuse to delete an open file.
    Incoming incoming = startIncoming();
    QFile target(incoming._path);
    if (!PrivateFiles::open(target, QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileError(QStringLiteral("The encrypted file could not be created."));
    const FileCipher::Sealed sealed = FileCipher::encrypt(source, target, key, keepGoing);
    // On disk before any record names it.
    if (!syncFile(target))
        throw FileError(
            QStringLiteral("The encrypted file could not be written; is the disk full?"));
    target.close();

    // Named by its checksum from here on, so that a crash right after the
    // commit still finds it.
    finishIncoming(incoming, nameOf(sealed.checksum), sealed.checksum, sealed.size);
    return incoming;
}

// Needs no key: the name is the checksum of the stored bytes, so hashing the pieces as they arrive
// shows whether the content is the expected one. `size` is passed on to the result as given.
FileStore::Incoming FileStore::receive(const QString &expectedName, uint64_t size,
                                       const Feed &feed) const {
    if (!isFileName(expectedName))
        throw FileError(QStringLiteral("A stored file has a name that is not allowed."));
    Incoming incoming = startIncoming();
    QFile target(incoming._path);
    if (!PrivateFiles::open(target, QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileError(QStringLiteral("The encrypted file could not be created."));
    crypto_hash_sha256_state hash;
    crypto_hash_sha256_init(&hash);
    feed([&](QByteArrayView piece) {
        if (target.write(piece.data(), piece.size()) != piece.size())
            throw FileError(
                QStringLiteral("The encrypted file could not be written; is the disk full?"));
        crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char *>(piece.data()),
                                  size_t(piece.size()));
    });
    QByteArray checksum(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(&hash, reinterpret_cast<unsigned char *>(checksum.data()));
    if (nameOf(checksum) != expectedName)
        throw FileError(QStringLiteral("A stored file does not match its name."));
    if (!target.flush() || !syncFile(target))
        throw FileError(
            QStringLiteral("The encrypted file could not be written; is the disk full?"));
    target.close();

    finishIncoming(incoming, expectedName, checksum, size);
    return incoming;
}

// On failure `file` keeps its path and with it the ownership, so the caller can try again or let
// it be deleted. QFile::rename does not overwrite, so an existing target counts as a failure.
bool FileStore::place(Incoming &file, const QUuid &folderId, const QUuid &secretId) const {
    const QString directory = directoryOf(folderId, secretId);
    if (file._path.isEmpty() || !ensureDirectory(directory))
        return false;
    const QString target = directory + QLatin1Char('/') + file._name;
    if (!QFile::rename(file._path, target))
        return false;
    setActive(file._path, false);
    file._path.clear();
    syncDirectory(directory);
    return true;
}

bool FileStore::move(const QString &fileName, const QUuid &secretId, const QUuid &from,
                     const QUuid &to) const {
    const QString directory = directoryOf(to, secretId);
    // The name is checked first because pathOf throws on a bad one, while this method answers
    // false.
    if (!isFileName(fileName) || !ensureDirectory(directory))
        return false;
    const QString source = pathOf(from, secretId, fileName);
    if (!QFile::rename(source, directory + QLatin1Char('/') + fileName))
        return false;
    syncDirectory(directory);
    return true;
}

bool FileStore::remove(const QUuid &folderId, const QUuid &secretId,
                       const QString &fileName) const {
    return isFileName(fileName) && QFile::remove(pathOf(folderId, secretId, fileName));
}

// An empty `keep` deletes all the secret's files. The secret's directory and then its folder go
// too, if nothing else is in them.
void FileStore::prune(const QUuid &folderId, const QUuid &secretId,
                      const std::set<QString> &keep) const {
    const QString directory = directoryOf(folderId, secretId);
    QDir dir(directory);
    if (!dir.exists())
        return;
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!keep.contains(entry.fileName()))
            QFile::remove(entry.absoluteFilePath());
    removeIfEmpty(directory);
    removeIfEmpty(QFileInfo(directory).absolutePath());
}

// `held` must list the whole account: files of a secret that is missing from it are deleted.
// Repairs come first, since the later steps would delete a file that still lies in its old folder
// or in the incoming directory.
void FileStore::sweep(const Holdings &held) const {
    QDir root(_root);
    if (!root.exists())
        return;
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    // A commit whose files did not reach their place: the file is still
    // incoming, or still in the folder the secret was moved from.
    for (const auto &[where, names] : held) {
        const auto &[folderId, secretId] = where;
        for (const QString &name : names) {
            // pathOf would throw on a bad name and end the sweep, so such names are passed over.
            if (!isFileName(name) || QFileInfo::exists(pathOf(folderId, secretId, name)))
                continue;
            const QString incoming = incomingDirectory() + QLatin1Char('/') + name;
            if (QFileInfo::exists(incoming) && ensureDirectory(directoryOf(folderId, secretId))) {
                QFile::rename(incoming, pathOf(folderId, secretId, name));
                continue;
            }
            // If the holdings put secret S in folder B but its file still lies in A/S, this moves
            // it to B/S. The pruning below then clears A/S, and A too when it is empty.
            for (const QString &other : folders) {
                if (isIdName(other) && QUuid(other) != folderId &&
                    QFileInfo::exists(pathOf(QUuid(other), secretId, name))) {
                    move(name, secretId, QUuid(other), folderId);
                    break;
                }
            }
        }
    }

    for (const QString &folder : folders) {
        if (!isIdName(folder))
            continue;
        const QUuid folderId(folder);
        for (const QString &secret :
             QDir(root.filePath(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!isIdName(secret))
                continue;
            const auto found = held.find({folderId, QUuid(secret)});
            prune(folderId, QUuid(secret),
                  found == held.end() ? std::set<QString>{} : found->second);
        }
        // prune already removes a folder with its last secret; this also catches one that had no
        // secret directories.
        removeIfEmpty(root.filePath(folder));
    }

    // The path is joined just as startIncoming and finishIncoming join it, because the active set
    // compares plain strings and another spelling of the same path would not match.
    QDir incoming(incomingDirectory());
    if (incoming.exists())
        for (const QFileInfo &entry :
             incoming.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            if (const QString path = incomingDirectory() + QLatin1Char('/') + entry.fileName();
                !isActive(path))
                QFile::remove(path);
}

} // namespace tvmcore
