#pragma once

#include "ffi/api/types/Summary.h"
#include "model/Notifier.h"

#include <QList>

#include <optional>

// The signed-in account's folders in the core library's order, and the one
// whose list is shown. Special folders are not kept apart: each is the first
// folder of the list whose flag word has its bit.
class UserFolders : public Notifier {
    Q_OBJECT
public:
    explicit UserFolders(QList<Summary> folders = {}, QObject *parent = nullptr);

    const QList<Summary> &list() const { return _list; }
    const std::optional<Summary> &selected() const { return _selected; }
    // Set by navigation; does not notify.
    void setSelected(std::optional<Summary> folder) { _selected = std::move(folder); }

    void setFolders(QList<Summary> folders);
    void addFolder(const Summary &folder);
    // Removes the first folder with the same id. Notifies even when none had it.
    void removeFolder(const Summary &folder);
    // Puts the new folder in place of the first one with the old one's id,
    // notifies even when none had it, and answers the new folder.
    Summary updateFolderSummary(const Summary &oldFolder, const Summary &newFolder);

    std::optional<Summary> archive() const;
    std::optional<Summary> contact() const;
    std::optional<Summary> authenticator() const;
    // Throws NoDefaultSummary when no folder is flagged as the default.
    Summary findDefaultSummary() const;
    // The folders that are neither archive, authenticator nor contacts
    // folders, in list order, as the list stands at the call.
    QList<Summary> userManaged() const;

private:
    std::optional<Summary> firstWith(uint64_t bit) const;
    qsizetype indexOf(const Summary &folder) const;

    QList<Summary> _list;
    std::optional<Summary> _selected;
};
