#include "search/SearchIndex.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "ffi/api/vcard/Vcard.h"
#include "search/DocumentSelection.h"
#include "search/SearchText.h"
#include "secrets/SecretChange.h"
#include "secrets/SecretStore.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace tvmcore {
namespace {

uint32_t typeBit(SecretType type) {
    return uint32_t(1) << tvm::enumIndex(type);
}

void wipeDocument(Document &document) {
    SearchText::wipe(document.meta.label);
    for (QString &tag : document.meta.tags)
        SearchText::wipe(tag);
}

// The secrets stored per folder, whether or not they open.
QHash<QUuid, uint64_t> storedPerFolder(const AccountDatabase &db) {
    QHash<QUuid, uint64_t> stored;
    SqlStatement query(db.handle(), "SELECT folder_id, COUNT(*) FROM secrets GROUP BY folder_id");
    while (query.step())
        stored.insert(QUuid(query.text(0)), uint64_t(query.integer(1)));
    return stored;
}

} // namespace

SearchIndex::~SearchIndex() {
    for (Entry &entry : _entries)
        wipe(entry);
}

void SearchIndex::wipe(Entry &entry) {
    wipeDocument(entry.document);
    SearchText::wipe(entry.labelKey);
    SearchText::wipe(entry.text);
}

std::unique_ptr<SearchIndex> SearchIndex::build(const AccountSession &session) {
    const std::shared_ptr<AccountDatabase> db = session.database();
    const std::shared_ptr<AccountKeyring> keys = session.keyring();
    const SecretStore store(*db, *keys);
    const QHash<QUuid, uint64_t> stored = storedPerFolder(*db);

    auto index = std::make_unique<SearchIndex>();
    std::vector<Entry> entries;
    for (const Summary &folder : session.folders()) {
        const std::vector<std::pair<QUuid, SecretMeta>> metas = store.metas(folder.id);
        for (const auto &[secretId, meta] : metas) {
            std::optional<SecretStore::Entry> contact;
            if (meta.kind == SecretType::contact) {
                try {
                    contact = store.load(folder.id, secretId);
                } catch (const AccountError &) {
                } catch (const CryptoError &) {
                }
            }
            entries.push_back(entryOf(documentOf(folder.id, secretId, meta,
                                                 contact ? &contact->record.secret : nullptr)));
        }
        const uint64_t rows = stored.value(folder.id);
        if (rows > metas.size())
            index->_unreadable.insert(folder.id, rows - metas.size());
    }

    index->loadSorted(std::move(entries));
    return index;
}

void SearchIndex::load(const std::vector<Document> &documents) {
    std::vector<Entry> entries;
    entries.reserve(documents.size());
    QHash<Key, size_t> seen;
    for (const Document &document : documents) {
        // The last of two documents with the same ids wins, as with put().
        const Key key{document.folderId, document.secretId};
        if (const auto at = seen.constFind(key); at != seen.cend()) {
            entries[*at] = entryOf(document);
        } else {
            seen.insert(key, entries.size());
            entries.push_back(entryOf(document));
        }
    }
    std::unique_lock lock(_mutex);
    loadSorted(std::move(entries));
}

void SearchIndex::loadSorted(std::vector<Entry> entries) {
    // Sorted once here; every later change keeps the order.
    std::sort(entries.begin(), entries.end(), &SearchIndex::before);
    for (Entry &entry : _entries)
        wipe(entry);
    _entries = std::move(entries);
    _order.resize(_entries.size());
    _slots.clear();
    _slots.reserve(qsizetype(_entries.size()));
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) {
        _order[slot] = slot;
        const Document &document = _entries[slot].document;
        _slots.insert(Key{document.folderId, document.secretId}, slot);
    }
}

Document SearchIndex::documentOf(const QUuid &folderId, const QUuid &secretId,
                                 const SecretMeta &meta, const Secret *secret) {
    Document document{.folderId = folderId, .secretId = secretId, .meta = meta, .extra = {}};
    if (meta.kind == SecretType::contact) {
        // A card without a kind stands for an individual.
        const Secret_Contact *contact = secret ? secret->as<Secret_Contact>() : nullptr;
        document.extra.contactType =
            contact && contact->vcard->kind ? contact->vcard->kind->value : Kind::individual;
    }
    return document;
}

SearchIndex::Entry SearchIndex::entryOf(const Document &document) {
    Entry entry{
        .document = document, .labelKey = SearchText::fold(document.meta.label), .text = {}};
    qsizetype length = entry.labelKey.size();
    for (const QString &tag : document.meta.tags)
        length += 1 + tag.size();
    entry.text.reserve(length);
    entry.text += entry.labelKey;
    for (const QString &tag : document.meta.tags) {
        entry.text += QChar(SearchText::kSeparator);
        entry.text += SearchText::fold(tag);
    }
    return entry;
}

bool SearchIndex::before(const Entry &a, const Entry &b) {
    if (const int order = SearchText::compare(a.labelKey, b.labelKey); order != 0)
        return order < 0;
    const Document &x = a.document;
    const Document &y = b.document;
    if (x.folderId != y.folderId)
        return x.folderId < y.folderId;
    return x.secretId < y.secretId;
}

std::vector<uint32_t>::iterator SearchIndex::orderOf(uint32_t slot) {
    // Ids make the order total, so the first entry not before it is itself.
    return std::lower_bound(_order.begin(), _order.end(), slot, [this](uint32_t a, uint32_t b) {
        return before(_entries[a], _entries[b]);
    });
}

void SearchIndex::insertLocked(Entry entry) {
    const auto slot = uint32_t(_entries.size());
    const Key key{entry.document.folderId, entry.document.secretId};
    _entries.push_back(std::move(entry));
    _slots.insert(key, slot);
    _order.insert(orderOf(slot), slot);
}

void SearchIndex::removeLocked(const Key &key) {
    const auto found = _slots.constFind(key);
    if (found == _slots.cend())
        return;
    const uint32_t slot = *found;
    _slots.erase(found);
    _order.erase(orderOf(slot));

    // The last entry fills the hole, so that positions stay dense.
    const auto last = uint32_t(_entries.size() - 1);
    if (slot != last) {
        *orderOf(last) = slot;
        std::swap(_entries[slot], _entries[last]);
        const Document &moved = _entries[slot].document;
        _slots.insert(Key{moved.folderId, moved.secretId}, slot);
    }
    wipe(_entries.back());
    _entries.pop_back();
}

void SearchIndex::put(const Document &document) {
    Entry entry = entryOf(document);
    std::unique_lock lock(_mutex);
    removeLocked(Key{document.folderId, document.secretId});
    insertLocked(std::move(entry));
}

void SearchIndex::remove(const QUuid &folderId, const QUuid &secretId) {
    std::unique_lock lock(_mutex);
    removeLocked(Key{folderId, secretId});
}

void SearchIndex::removeFolder(const QUuid &folderId) {
    std::unique_lock lock(_mutex);
    _unreadable.remove(folderId);
    // One pass that keeps the survivors in order, rather than one removal
    // (and one shift of the order) per secret.
    std::vector<uint32_t> moved(_entries.size(), UINT32_MAX);
    std::vector<Entry> kept;
    kept.reserve(_entries.size());
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) {
        Entry &entry = _entries[slot];
        if (entry.document.folderId == folderId) {
            wipe(entry);
            continue;
        }
        moved[slot] = uint32_t(kept.size());
        kept.push_back(std::move(entry));
    }
    std::vector<uint32_t> order;
    order.reserve(kept.size());
    for (const uint32_t slot : _order)
        if (moved[slot] != UINT32_MAX)
            order.push_back(moved[slot]);
    _entries = std::move(kept);
    _order = std::move(order);
    _slots.clear();
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) {
        const Document &document = _entries[slot].document;
        _slots.insert(Key{document.folderId, document.secretId}, slot);
    }
}

void SearchIndex::apply(const SecretChange &change) {
    std::optional<Entry> after;
    if (change.after)
        after = entryOf(documentOf(change.after->folderId, change.secretId, change.after->meta,
                                   &change.after->secret));
    std::unique_lock lock(_mutex);
    if (change.before)
        removeLocked(Key{change.before->folderId, change.secretId});
    if (after) {
        removeLocked(Key{after->document.folderId, change.secretId});
        insertLocked(std::move(*after));
    }
}

void SearchIndex::setUnreadable(const QUuid &folderId, uint64_t count) {
    std::unique_lock lock(_mutex);
    if (count > 0)
        _unreadable.insert(folderId, count);
    else
        _unreadable.remove(folderId);
}

std::vector<Document> SearchIndex::documents(const std::vector<DocumentView> &views,
                                             const std::optional<ArchiveFilter> &archive) const {
    const DocumentSelection selection(views, archive);
    std::vector<Document> found;
    std::shared_lock lock(_mutex);
    if (const auto &named = selection.named()) {
        std::vector<uint32_t> positions;
        for (const auto &[folderId, secretId] : *named) {
            const auto slot = _slots.constFind(Key{folderId, secretId});
            if (slot != _slots.cend() && selection.selects(_entries[*slot].document))
                positions.push_back(*slot);
        }
        std::sort(positions.begin(), positions.end(),
                  [this](uint32_t a, uint32_t b) { return before(_entries[a], _entries[b]); });
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        found.reserve(positions.size());
        for (const uint32_t slot : positions)
            found.push_back(_entries[slot].document);
        return found;
    }
    for (const uint32_t slot : _order)
        if (selection.selects(_entries[slot].document))
            found.push_back(_entries[slot].document);
    return found;
}

std::vector<Document> SearchIndex::query(const QString &query, const QueryFilter &filter) const {
    const std::vector<QString> words = SearchText::words(query);
    uint32_t types = 0;
    for (const SecretType type : filter.types)
        types |= typeBit(type);
    const auto chosen = [](const auto &chips, const auto &value) {
        return std::find(chips.begin(), chips.end(), value) != chips.end();
    };

    // Matches by the number of words found only inside a word.
    std::vector<std::vector<uint32_t>> ranked(words.size() + 1);
    std::shared_lock lock(_mutex);
    for (const uint32_t slot : _order) {
        const Entry &entry = _entries[slot];
        const Document &document = entry.document;
        if (!filter.folders.empty() && !chosen(filter.folders, document.folderId))
            continue;
        if (types != 0 && !(types & typeBit(document.meta.kind)))
            continue;
        if (!filter.tags.empty() &&
            std::none_of(document.meta.tags.begin(), document.meta.tags.end(),
                         [&](const QString &tag) { return chosen(filter.tags, tag); }))
            continue;
        size_t inside = 0;
        bool all = true;
        for (const QString &word : words) {
            const SearchText::Match match = SearchText::find(entry.text, word);
            if (match == SearchText::Match::None) {
                all = false;
                break;
            }
            inside += match == SearchText::Match::Inside ? 1 : 0;
        }
        if (all)
            ranked[inside].push_back(slot);
    }

    size_t total = 0;
    for (const auto &rank : ranked)
        total += rank.size();
    std::vector<Document> found;
    found.reserve(total);
    for (const auto &rank : ranked)
        for (const uint32_t slot : rank)
            found.push_back(_entries[slot].document);
    return found;
}

DocumentCount SearchIndex::counts(const std::vector<Summary> &folders) const {
    QHash<QUuid, uint64_t> perFolder;
    std::map<uint8_t, uint64_t> kinds;
    QHash<QString, uint64_t> tags;
    DocumentCount counts;
    {
        std::shared_lock lock(_mutex);
        perFolder = _unreadable;
        for (const Entry &entry : _entries) {
            const SecretMeta &meta = entry.document.meta;
            ++perFolder[entry.document.folderId];
            ++kinds[uint8_t(tvm::enumIndex(meta.kind) + 1)];
            for (const QString &tag : meta.tags)
                ++tags[tag];
            counts.favorites += meta.favorite ? 1 : 0;
        }
    }
    for (const Summary &folder : folders)
        counts.vaults.push_back(
            VaultCount{.folderId = folder.id, .count = perFolder.value(folder.id)});
    for (const auto &[kind, count] : kinds)
        counts.kinds.push_back(KindCount{.kind = kind, .count = count});
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        counts.tags.push_back(TagCount{.name = it.key(), .count = it.value()});
    std::sort(counts.tags.begin(), counts.tags.end(), [](const TagCount &a, const TagCount &b) {
        const int order = SearchText::compare(SearchText::fold(a.name), SearchText::fold(b.name));
        return order != 0 ? order < 0 : SearchText::compare(a.name, b.name) < 0;
    });
    return counts;
}

size_t SearchIndex::size() const {
    std::shared_lock lock(_mutex);
    return _entries.size();
}

} // namespace tvmcore
