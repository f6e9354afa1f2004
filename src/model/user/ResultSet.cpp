/*
 * Loads, holds and edits the rows of one document list. queryView() asks the core with the view
 * and archive filter of the concrete list, has the rows built on a worker thread and then swaps
 * them in. Edits made meanwhile change the present rows and are also remembered, to be replayed on
 * the loaded ones. A generation counter decides which of several overlapping loads may store its
 * answer.
 */
#include "model/user/ResultSet.h"

#include "ffi/api/user/AccountUser.h"
#include "helpers/TakeResult.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

ResultSet::ResultSet(QObject *parent) : Notifier(parent) {}

QCoro::Task<ResultSet::Rows> ResultSet::queryView(User &user) {
    const QPointer<ResultSet> alive(this);
    // Only the latest load may store its rows. If load 2 starts while load 1 is pending, the
    // counter is 2, so load 1 finds 1 != 2 when it resumes and answers the current rows instead.
    const uint64_t generation = ++_queryGeneration;
    // The core library answers from the account as it stands now: edits
    // made before this load are in its answer, those made after may not be.
    _editsDuringLoad.emplace();
    // A load that fails or is left keeps no edits for later.
    const auto forget = qScopeGuard([this, alive, generation] {
        // Both checks are needed: the set may be gone, and the remembered edits may belong to a
        // newer load.
        if (alive && generation == _queryGeneration)
            _editsDuringLoad.reset();
    });
    // The user is read only before the first suspension. Keep it so, since a reference does not
    // keep the user alive during the wait.
    QFuture<std::vector<Document>> reply =
        user.account().loadDocuments({view()}, archiveFilter(user.folders()));
    std::vector<Document> documents = co_await takeResult(std::move(reply));
    if (!alive)
        co_return Rows();
    if (generation != _queryGeneration) {
        // A copy: returning the member itself would move the rows out of it.
        Rows current = _list;
        co_return current;
    }
    // Building the rows is a second wait, so the set may be deleted or a newer load started once
    // more, and both checks are repeated after it.
    QFuture<Rows> made = rowsOf(std::move(documents));
    Rows loaded = co_await made;
    if (!alive)
        co_return Rows();
    if (generation != _queryGeneration) {
        Rows current = _list;
        co_return current;
    }
    // Nothing suspends from here on, so the swap and the replay happen in one turn.
    _list = std::move(loaded);
    // The matching generation means that the buffer still belongs to this load, so it holds a
    // value here.
    std::vector<Edit> edits = std::move(*_editsDuringLoad);
    _editsDuringLoad.reset();
    for (Edit &edit : edits) {
        const qsizetype at = indexIn(_list, edit.secretId);
        switch (edit.kind) {
        // Skipped when the answer already has the id, so that an edit the core had already taken
        // in makes no second row.
        case Edit::Kind::create:
            if (at < 0)
                insertInOrder(_list, std::move(*edit.document));
            break;
        case Edit::Kind::update:
            if (at >= 0)
                _list[at]->setDocument(std::move(*edit.document));
            break;
        case Edit::Kind::remove:
            if (at >= 0)
                _list.removeAt(at);
            break;
        }
    }
    Rows kept = _list;
    co_return kept;
}

QFuture<ResultSet::Rows> ResultSet::rowsOf(std::vector<Document> documents) {
    // The task captures only the documents, so it does not depend on the set while it runs. It is
    // mutable so that each document can be moved into its row.
    return QtConcurrent::run([documents = std::move(documents)]() mutable {
        Rows rows;
        rows.reserve(qsizetype(documents.size()));
        for (Document &document : documents)
            rows.append(std::make_shared<MemoryDocument>(std::move(document)));
        return rows;
    });
}

bool ResultSet::hasDocument(const QUuid &secretId) const {
    return indexOf(secretId) >= 0;
}

// Does nothing unless a load is pending; then edits are kept in call order, the order in which
// queryView() replays them.
void ResultSet::remember(Edit edit) {
    if (_editsDuringLoad)
        _editsDuringLoad->push_back(std::move(edit));
}

qsizetype ResultSet::insertInOrder(Rows &target, Document document) {
    // The rows are in label order already: the new one goes after the last
    // row whose key is not greater, found by halving. toLower applies the
    // full case mappings; QString's < compares UTF-16 units.
    const QString key = document.meta.label.toLower();
    // Among the keys a, b, b, d a new b goes to index 3, behind its equals. In an empty list the
    // index is 0.
    const auto after = std::upper_bound(
        target.cbegin(), target.cend(), key, [](const QString &label, const MemoryDocumentPtr &row) {
            return label < row->document().meta.label.toLower();
        });
    const qsizetype at = after - target.cbegin();
    target.insert(at, std::make_shared<MemoryDocument>(std::move(document)));
    return at;
}

int ResultSet::createDocument(const QUuid &secretId, Document document, bool notify) {
    // An id already listed is refused with -1, and nothing is remembered for a pending load.
    if (hasDocument(secretId))
        return -1;
    // Copies the document, which is moved into its row next.
    remember({Edit::Kind::create, secretId, document});
    const qsizetype at = insertInOrder(rows(), std::move(document));

    if (notify)
        notifyListeners();
    return int(at);
}

bool ResultSet::updateDocument(const QUuid &secretId, Document document) {
    // Remembered before the lookup, because the pending answer may contain an id that the present
    // rows lack.
    remember({Edit::Kind::update, secretId, document});
    const qsizetype at = indexOf(secretId);
    if (at < 0)
        return false;
    // The row object stays the same, so whoever shares it sees the new document.
    rows()[at]->setDocument(std::move(document));
    notifyListeners();
    return true;
}

std::optional<std::pair<int, MemoryDocumentPtr>> ResultSet::deleteDocument(const QUuid &secretId,
                                                                           bool notify) {
    // As with updates, a removal is remembered even if the id is not listed now; otherwise a
    // pending answer could bring the document back.
    remember({Edit::Kind::remove, secretId, std::nullopt});
    const qsizetype at = indexOf(secretId);
    if (at < 0)
        return std::nullopt;
    MemoryDocumentPtr removed = rows().takeAt(at);
    if (notify)
        notifyListeners();
    return std::make_pair(int(at), std::move(removed));
}

// The old row is cleared before the new one is set, so passing the row already selected leaves it
// selected. Null only clears.
void ResultSet::setSelectedItem(const MemoryDocumentPtr &row) {
    if (_selected)
        _selected->setSelected(false);
    _selected = row;
    if (_selected)
        _selected->setSelected(true);
}

// An id that is not listed leaves the selection as it was.
void ResultSet::setSelectedId(const QUuid &secretId) {
    const qsizetype at = indexOf(secretId);
    if (at >= 0)
        setSelectedItem(list().at(at));
}

void ResultSet::clearSelection() {
    if (_selected)
        _selected->setSelected(false);
    _selected.reset();
}

// Answers none when the account has no archive folder, whatever the flag says.
std::optional<ArchiveFilter> ResultSet::archiveFilterOf(const UserFolders &folders,
                                                        bool includeDocuments) {
    const std::optional<Summary> archive = folders.archive();
    if (!archive)
        return std::nullopt;
    return ArchiveFilter{.archiveId = archive->id, .includeDocuments = includeDocuments};
}

bool ResultSet::isArchived(const Document &document, const UserFolders &folders) {
    const std::optional<Summary> archive = folders.archive();
    return archive && archive->id == document.folderId;
}

qsizetype ResultSet::indexOf(const QUuid &secretId) const {
    return indexIn(list(), secretId);
}

// Scans from the front, so the cost grows with the list, and a repeated id would resolve to its
// first row.
qsizetype ResultSet::indexIn(const Rows &rows, const QUuid &secretId) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->document().secretId == secretId)
            return i;
    }
    return -1;
}
