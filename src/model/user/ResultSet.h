#pragma once

#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentView.h"
#include "model/Notifier.h"
#include "model/user/MemoryDocument.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class User;
class UserFolders;

// The rows of one list of secrets (all secrets, favourites, search, a
// folder, a type, a tag), loaded from the core library for the list's view
// and then kept current by local edits instead of reloading.
class ResultSet : public Notifier {
    Q_OBJECT
public:
    using Rows = QList<MemoryDocumentPtr>;

    explicit ResultSet(QObject *parent = nullptr);

    // The rows the list shows.
    virtual const Rows &list() const { return _list; }
    const MemoryDocumentPtr &selected() const { return _selected; }

    // What the list asks the core library for.
    virtual DocumentView view() const = 0;
    // None when the account has no archive folder.
    virtual std::optional<ArchiveFilter> archiveFilter(const UserFolders &folders) const = 0;
    // Whether a document that the core library answered for a secret
    // belongs among this list's rows (the view and the archive rule above).
    virtual bool accepts(const Document &document, const UserFolders &folders) const = 0;

    // Loads the view into new unselected rows in the core library's order
    // and keeps them; the selection stays and nobody is notified. When
    // loads overlap, only the one started last is kept: an earlier answer
    // arriving later changes nothing and answers the rows as they stand.
    // Rows added, changed or taken out while the load runs stay so: the
    // core library may have answered from before those edits.
    QCoro::Task<Rows> queryView(User &user);

    // New unselected rows of the documents, in their order, made on a worker
    // thread (a hundred thousand rows keep the event loop free).
    static QFuture<Rows> rowsOf(std::vector<Document> documents);

    bool hasDocument(const QUuid &secretId) const;
    // Adds a row in label order, among rows in that order: labels
    // lower-cased with the full Unicode case mappings, then compared by
    // UTF-16 code units, a prefix first; after the rows of an equal label.
    // Answers the row's new index, or -1 (and changes nothing) when the
    // secret already has a row.
    int createDocument(const QUuid &secretId, Document document, bool notify = false);
    // Replaces the document of the secret's row in place; false when it has none.
    bool updateDocument(const QUuid &secretId, Document document);
    // Takes out the secret's row; none when it has none.
    std::optional<std::pair<int, MemoryDocumentPtr>> deleteDocument(const QUuid &secretId,
                                                                    bool notify = false);

    void setSelectedItem(const MemoryDocumentPtr &row);
    // Nothing when the secret has no row.
    void setSelectedId(const QUuid &secretId);
    void clearSelection();

protected:
    // The rows that the edits above work on: those that list() shows.
    virtual Rows &rows() { return _list; }
    // The archive filter of the account's archive folder with the flag.
    static std::optional<ArchiveFilter> archiveFilterOf(const UserFolders &folders,
                                                        bool includeDocuments);
    // Whether the document lies in the account's archive folder.
    static bool isArchived(const Document &document, const UserFolders &folders);

private:
    // An edit made while a load runs, made again on the rows it answers.
    struct Edit {
        enum class Kind { create, update, remove } kind;
        QUuid secretId;
        std::optional<Document> document;
    };

    qsizetype indexOf(const QUuid &secretId) const;
    static qsizetype indexIn(const Rows &rows, const QUuid &secretId);
    void remember(Edit edit);
    // Answers the row's index.
    static qsizetype insertInOrder(Rows &target, Document document);

    Rows _list;
    // While a load runs: the edits made since it started.
    std::optional<std::vector<Edit>> _editsDuringLoad;
    MemoryDocumentPtr _selected;
    uint64_t _queryGeneration = 0;
};
