/*
 * Holds the folder list in memory and notifies listeners after each edit, once the list already
 * has its new content. Lookups by id or flag walk the list at each call, so they follow the latest
 * edit and the first match wins.
 */
#include "model/user/UserFolders.h"
#include "ffi/api/types/FolderFlags.h"

#include "model/SummaryExt.h"
#include "model/errors/NoDefaultSummary.h"

UserFolders::UserFolders(QList<Summary> folders, QObject *parent)
    : Notifier(parent), _list(std::move(folders)) {}

void UserFolders::setFolders(QList<Summary> folders) {
    // The selected folder is a separate copy and is left alone, so it may name a folder that the
    // new list lacks.
    _list = std::move(folders);
    notifyListeners();
}

void UserFolders::addFolder(const Summary &folder) {
    _list.append(folder);
    notifyListeners();
}

void UserFolders::removeFolder(const Summary &folder) {
    const qsizetype index = indexOf(folder);
    if (index >= 0)
        _list.removeAt(index);
    notifyListeners();
}

Summary UserFolders::updateFolderSummary(const Summary &oldFolder, const Summary &newFolder) {
    const qsizetype index = indexOf(oldFolder);
    // Replacing in place keeps the order, on which firstWith depends.
    if (index >= 0)
        _list[index] = newFolder;
    notifyListeners();
    return newFolder;
}

std::optional<Summary> UserFolders::archive() const {
    return firstWith(FolderFlags::Archive);
}

std::optional<Summary> UserFolders::contact() const {
    return firstWith(FolderFlags::Contacts);
}

std::optional<Summary> UserFolders::authenticator() const {
    return firstWith(FolderFlags::Authenticator);
}

Summary UserFolders::findDefaultSummary() const {
    std::optional<Summary> folder = firstWith(FolderFlags::Default);
    if (!folder)
        throw NoDefaultSummary();
    return *folder;
}

QList<Summary> UserFolders::userManaged() const {
    QList<Summary> managed;
    for (const Summary &folder : _list) {
        // The default folder is not tested for, so it stays in unless it is also one of these
        // three.
        if (!SummaryExt::isArchive(folder) && !SummaryExt::isAuthenticator(folder) &&
            !SummaryExt::isContact(folder))
            managed.append(folder);
    }
    return managed;
}

std::optional<Summary> UserFolders::firstWith(uint64_t bit) const {
    for (const Summary &folder : _list) {
        // Other bits do not matter: flags 6 match bit 2, since 6 & 2 is 2, but not bit 1.
        if ((folder.flags & bit) != 0)
            return folder;
    }
    return std::nullopt;
}

qsizetype UserFolders::indexOf(const Summary &folder) const {
    for (qsizetype i = 0; i < _list.size(); ++i) {
        if (_list[i].id == folder.id)
            return i;
    }
    return -1;
}
