#include "search/SearchIndex.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "crypto/SecureBuffer.h"
#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/vcard/Vcard.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireError.h"
#include "search/DocumentSelection.h"
#include "search/IndexedFields.h"
#include "search/SearchText.h"
#include "secrets/SecretChange.h"
#include "secrets/SecretRecord.h"

#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include <string.h>

#include <sodium.h>

namespace tvmcore {
namespace {

uint32_t typeBit(SecretType type) {
    return uint32_t(1) << tvm::enumIndex(type);
}

// The parts of a content opened for the index that it never keeps.
void wipeContent(Secret &secret) {
    if (auto *login = std::get_if<Secret_Account>(&secret)) {
        SearchText::wipe(login->password);
    } else if (auto *card = std::get_if<Secret_Card>(&secret)) {
        SearchText::wipe(card->number);
        SearchText::wipe(card->cvv);
        if (card->atmPin)
            SearchText::wipe(*card->atmPin);
    }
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
    SearchText::wipe(entry.wire);
    entry.labelEnd = 0;
}

std::unique_ptr<SearchIndex> SearchIndex::build(const AccountSession &session) {
    const std::shared_ptr<AccountDatabase> db = session.database();
    const std::shared_ptr<AccountKeyring> keys = session.keyring();
    const QHash<QUuid, uint64_t> stored = storedPerFolder(*db);

    // This thread reads the sealed values from the database in batches and
    // hands them to a few workers through a short queue, reading on while
    // they open, decode and make entries: opening a hundred thousand records
    // is most of the work. The workers live for the whole build.
    struct Sealed {
        QUuid folderId;
        QString folderText;
        QString secretId;
        QByteArray meta;
        QByteArray body;
        size_t position; // in the order read
    };
    // The entries go straight to their place in one array sized by the
    // stored count, rather than into arrays per worker that are then moved
    // into one: a hundred thousand entries are not held twice during the
    // build. A value that does not open leaves a hole, closed at the end;
    // rows beyond the count (stored meanwhile) go to the worker's overflow.
    size_t counted = 0;
    for (const Summary &folder : session.folders())
        counted += stored.value(folder.id);
    std::vector<Entry> placed(counted);
    std::vector<uint8_t> filled(counted, 0);
    // Each worker opens into scratch buffers of its own, rather than each
    // value into a locked allocation of its own, which would cost more than
    // the decryption. A damaged value is left out; any other failure throws.
    const auto open = [&keys](const Sealed &sealed, SecureBuffer &metaScratch,
                              SecureBuffer &bodyScratch) -> std::optional<Entry> {
        std::optional<SecretMeta> meta;
        try {
            const size_t size = keys->openInto(SealedFields::kSecretMeta, sealed.folderText,
                                               sealed.secretId, sealed.meta, metaScratch);
            WireReader reader(metaScratch.data(), qsizetype(size));
            SecretMeta read = tvm::wire::read<SecretMeta>(reader);
            if (reader.atEnd())
                meta = std::move(read);
        } catch (const AccountError &) {
        } catch (const CryptoError &) {
        } catch (const WireError &) {
        }
        if (!meta)
            return std::nullopt;
        // The indexed fields, and a contact's card kind (an individual's
        // when the body does not open).
        std::optional<Secret> content;
        if (IndexedFields::hasFields(meta->kind) && !sealed.body.isNull()) {
            try {
                const size_t size = keys->openInto(SealedFields::kSecretBody, sealed.folderText,
                                                   sealed.secretId, sealed.body, bodyScratch);
                content =
                    SecretRecord::decode(QByteArrayView(bodyScratch.data(), qsizetype(size))).secret;
            } catch (const AccountError &) {
            } catch (const CryptoError &) {
            } catch (const WireError &) {
            }
        }
        std::vector<QString> fields;
        if (content) {
            fields = IndexedFields::of(*content);
            wipeContent(*content);
        }
        Entry entry = entryOf(
            documentOf(sealed.folderId, QUuid(sealed.secretId), *meta, content ? &*content : nullptr),
            fields);
        for (QString &field : fields)
            SearchText::wipe(field);
        return entry;
    };

    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 6);
    constexpr size_t batchSize = 1024;
    struct Queue {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::vector<Sealed>> batches;
        bool finished = false; // nothing more will be queued
        bool failed = false;   // a worker stopped on a failure
    } queue;
    struct Output {
        std::vector<Entry> overflow;
        QHash<QUuid, uint64_t> opened;
        std::exception_ptr failure;
    };
    std::vector<Output> outputs(workers);
    const auto work = [&](Output &output) {
        try {
            SecureBuffer metaScratch(4096);
            SecureBuffer bodyScratch(4096);
            for (;;) {
                std::vector<Sealed> batch;
                {
                    std::unique_lock lock(queue.mutex);
                    queue.changed.wait(lock, [&] {
                        return !queue.batches.empty() || queue.finished || queue.failed;
                    });
                    // Failed, or finished with every batch taken.
                    if (queue.failed || queue.batches.empty())
                        return;
                    batch = std::move(queue.batches.front());
                    queue.batches.pop_front();
                }
                queue.changed.notify_all(); // room for the reader
                for (const Sealed &sealed : batch) {
                    std::optional<Entry> entry = open(sealed, metaScratch, bodyScratch);
                    if (!entry)
                        continue;
                    output.opened[sealed.folderId] += 1;
                    if (sealed.position < counted) {
                        // Each position is written by one worker only.
                        placed[sealed.position] = std::move(*entry);
                        filled[sealed.position] = 1;
                    } else {
                        output.overflow.push_back(std::move(*entry));
                    }
                }
            }
        } catch (...) {
            output.failure = std::current_exception();
            {
                std::lock_guard lock(queue.mutex);
                queue.failed = true;
            }
            queue.changed.notify_all();
        }
    };
    // Waits while the queue is full; false once a worker has failed.
    const auto hand = [&](std::vector<Sealed> &batch) {
        std::unique_lock lock(queue.mutex);
        queue.changed.wait(lock,
                           [&] { return queue.batches.size() < 2 * workers || queue.failed; });
        if (queue.failed)
            return false;
        queue.batches.push_back(std::move(batch));
        batch = {};
        batch.reserve(batchSize);
        lock.unlock();
        queue.changed.notify_all();
        return true;
    };

    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (Output &output : outputs)
        threads.emplace_back(work, std::ref(output));
    std::exception_ptr readFailure;
    try {
        const AccountDatabase::MappedRead mapped(*db);
        std::vector<Sealed> batch;
        batch.reserve(batchSize);
        SqlStatement rows(db->handle(), "SELECT id, meta, body FROM secrets WHERE folder_id = ?1");
        bool handed = true;
        size_t position = 0;
        for (const Summary &folder : session.folders()) {
            const QString folderId = AccountKeyring::idText(folder.id);
            rows.bind(1, folderId);
            while (handed && rows.step()) {
                batch.push_back(
                    Sealed{folder.id, folderId, rows.text(0), rows.blob(1), rows.blob(2), position++});
                if (batch.size() == batchSize)
                    handed = hand(batch);
            }
            rows.reset();
            if (!handed)
                break;
        }
        if (handed && !batch.empty())
            hand(batch);
    } catch (...) {
        readFailure = std::current_exception();
    }
    {
        std::lock_guard lock(queue.mutex);
        queue.finished = true;
        if (readFailure)
            queue.failed = true;
    }
    queue.changed.notify_all();
    for (std::thread &thread : threads)
        thread.join();
    // A failure that is not a damaged value ends the build, once every
    // worker is done.
    if (readFailure)
        std::rethrow_exception(readFailure);
    for (const Output &output : outputs)
        if (output.failure)
            std::rethrow_exception(output.failure);

    // The holes closed, in the order read; then any overflow.
    std::vector<Entry> entries = std::move(placed);
    size_t kept = 0;
    for (size_t i = 0; i < counted; ++i) {
        if (!filled[i])
            continue;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
    QHash<QUuid, uint64_t> opened;
    for (Output &output : outputs) {
        std::move(output.overflow.begin(), output.overflow.end(), std::back_inserter(entries));
        output.overflow.clear();
        for (auto it = output.opened.cbegin(); it != output.opened.cend(); ++it)
            opened[it.key()] += it.value();
    }

    auto index = std::make_unique<SearchIndex>();
    for (const Summary &folder : session.folders()) {
        const uint64_t all = stored.value(folder.id);
        const uint64_t read = opened.value(folder.id);
        if (all > read)
            index->_unreadable.insert(folder.id, all - read);
    }
    index->loadSorted(std::move(entries));
    return index;
}

void SearchIndex::load(const std::vector<Indexed> &documents) {
    std::vector<Entry> entries;
    entries.reserve(documents.size());
    QHash<Key, size_t> seen;
    for (const auto &[document, fields] : documents) {
        // The last of two documents with the same ids wins, as with put().
        const Key key{document.folderId, document.secretId};
        if (const auto at = seen.constFind(key); at != seen.cend()) {
            wipe(entries[*at]);
            entries[*at] = entryOf(document, fields);
        } else {
            seen.insert(key, entries.size());
            entries.push_back(entryOf(document, fields));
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
    changedLocked();
    _added.clear();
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

SearchIndex::Entry SearchIndex::entryOf(const Document &document,
                                        const std::vector<QString> &fields) {
    SearchText::MatchText text =
        SearchText::matchText(document.meta.label, document.meta.tags, fields);
    return Entry{.document = document,
                 .labelKey = SearchText::sortKey(document.meta.label),
                 .text = std::move(text.text),
                 .labelEnd = text.labelEnd,
                 .wire = DocumentList::encode(document)};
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
    _added.push_back(slot);
    changedLocked();
}

void SearchIndex::settleLocked() const {
    if (_added.empty())
        return;
    const auto earlier = [this](uint32_t a, uint32_t b) { return before(_entries[a], _entries[b]); };
    std::sort(_added.begin(), _added.end(), earlier);
    std::vector<uint32_t> order;
    order.reserve(_order.size() + _added.size());
    std::merge(_order.begin(), _order.end(), _added.begin(), _added.end(),
               std::back_inserter(order), earlier);
    _order = std::move(order);
    _added.clear();
}

std::shared_lock<std::shared_mutex> SearchIndex::readLock() const {
    for (;;) {
        std::shared_lock lock(_mutex);
        if (_added.empty())
            return lock;
        lock.unlock();
        std::unique_lock writer(_mutex);
        settleLocked();
    }
}

void SearchIndex::changedLocked() {
    std::lock_guard lock(_scanMutex);
    _scan.reset();
}

void SearchIndex::removeLocked(const Key &key) {
    const auto found = _slots.constFind(key);
    if (found == _slots.cend())
        return;
    const uint32_t slot = *found;
    _slots.erase(found);
    settleLocked();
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
    changedLocked();
}

void SearchIndex::put(const Document &document, const std::vector<QString> &fields) {
    Entry entry = entryOf(document, fields);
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
    settleLocked();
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
    changedLocked();
    _slots.clear();
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) {
        const Document &document = _entries[slot].document;
        _slots.insert(Key{document.folderId, document.secretId}, slot);
    }
}

void SearchIndex::apply(const SecretChange &change) {
    std::optional<Entry> after;
    if (change.after) {
        std::vector<QString> fields = IndexedFields::of(change.after->secret);
        after = entryOf(documentOf(change.after->folderId, change.secretId, change.after->meta,
                                   &change.after->secret),
                        fields);
        for (QString &field : fields)
            SearchText::wipe(field);
    }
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

DocumentList SearchIndex::documents(const std::vector<DocumentView> &views,
                                    const std::optional<ArchiveFilter> &archive) const {
    const DocumentSelection selection(views, archive);
    DocumentList found;
    const std::shared_lock lock = readLock();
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
            found.append(_entries[slot].wire);
        return found;
    }
    const std::shared_ptr<const ScanText> scan = scanText();
    for (uint32_t position = 0; position < _order.size(); ++position)
        if (selection.selects(_entries[_order[position]].document))
            answer(found, scan, position);
    return found;
}

SearchIndex::ScanText::~ScanText() {
    // Capacity was reserved up front, so no earlier copy of the texts is left.
    if (!text.empty())
        sodium_memzero(text.data(), text.size());
    if (!wire.empty())
        sodium_memzero(wire.data(), wire.size());
}

void SearchIndex::answer(DocumentList &found, const std::shared_ptr<const ScanText> &scan,
                         uint32_t position) {
    const uint32_t start = scan->wireStarts[position];
    found.append(scan, std::string_view(scan->wire).substr(
                           start, scan->wireStarts[position + 1] - start));
}

std::shared_ptr<const SearchIndex::ScanText> SearchIndex::scanText() const {
    std::lock_guard lock(_scanMutex);
    if (_scan)
        return _scan;
    auto scan = std::make_shared<ScanText>();
    size_t size = 0;
    size_t wireSize = 0;
    for (const Entry &entry : _entries) {
        size += size_t(entry.text.size()) + 1;
        wireSize += size_t(entry.wire.size());
    }
    scan->text.reserve(size);
    scan->wire.reserve(wireSize);
    scan->starts.reserve(_order.size() + 1);
    scan->labelEnds.reserve(_order.size());
    scan->wireStarts.reserve(_order.size() + 1);
    for (const uint32_t slot : _order) {
        const Entry &entry = _entries[slot];
        scan->starts.push_back(uint32_t(scan->text.size()));
        scan->labelEnds.push_back(uint32_t(scan->text.size()) + entry.labelEnd);
        scan->text.append(entry.text.constData(), size_t(entry.text.size()));
        scan->text.push_back(SearchText::kSeparator);
        scan->wireStarts.push_back(uint32_t(scan->wire.size()));
        scan->wire.append(entry.wire.constData(), size_t(entry.wire.size()));
    }
    scan->starts.push_back(uint32_t(scan->text.size()));
    scan->wireStarts.push_back(uint32_t(scan->wire.size()));
    _scan = scan;
    return scan;
}

namespace {

// The ranks of SearchText, best first, as the candidates keep them.
uint8_t rankValue(SearchText::Rank rank) {
    return uint8_t(rank);
}

} // namespace

std::vector<SearchIndex::Candidate> SearchIndex::scan(const ScanText &scan, std::string_view word) {
    std::vector<Candidate> found;
    const char *const text = scan.text.data();
    const size_t size = scan.text.size();
    uint32_t position = 0;
    size_t from = 0;
    while (from < size) {
        const void *hit = memmem(text + from, size - from, word.data(), word.size());
        if (!hit)
            break;
        const auto at = size_t(static_cast<const char *>(hit) - text);
        // Positions are few compared with the bytes: a step per document
        // passed costs less than a search among the starts.
        while (scan.starts[position + 1] <= at)
            ++position;
        const uint32_t start = scan.starts[position];
        const uint32_t end = scan.starts[position + 1];
        // The first hit in a document past its label ranks it: the label
        // does not hold the word.
        const SearchText::Rank rank =
            at >= scan.labelEnds[position]
                ? SearchText::Rank::OtherField
                : SearchText::rank(std::string_view(text + start, end - start),
                                   scan.labelEnds[position] - start, word);
        found.push_back(
            Candidate{.position = position, .worst = rankValue(rank), .sum = rankValue(rank)});
        from = end;
    }
    return found;
}

void SearchIndex::narrow(const ScanText &scan, std::string_view word,
                         std::vector<Candidate> &candidates) {
    std::erase_if(candidates, [&](Candidate &candidate) {
        const uint32_t start = scan.starts[candidate.position];
        const SearchText::Rank rank = SearchText::rank(
            std::string_view(scan.text).substr(start, scan.starts[candidate.position + 1] - start),
            scan.labelEnds[candidate.position] - start, word);
        if (rank == SearchText::Rank::None)
            return true;
        candidate.worst = std::max(candidate.worst, rankValue(rank));
        candidate.sum += rankValue(rank);
        return false;
    });
}

DocumentList SearchIndex::query(const QString &query, const QueryFilter &filter) const {
    std::vector<QByteArray> words = SearchText::words(query);
    if (words.empty() && !query.trimmed().isEmpty())
        return {}; // nothing in it that could match
    // The longest word is likely the rarest: scanned for first, it leaves
    // the fewest documents to look at for the others.
    std::stable_sort(words.begin(), words.end(),
                     [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    uint32_t types = 0;
    for (const SecretType type : filter.types)
        types |= typeBit(type);
    const auto chosen = [](const auto &chips, const auto &value) {
        return std::find(chips.begin(), chips.end(), value) != chips.end();
    };

    const std::shared_lock lock = readLock();
    std::vector<Candidate> candidates;
    const std::shared_ptr<const ScanText> text = scanText();
    if (words.empty()) {
        candidates.reserve(_order.size());
        for (uint32_t position = 0; position < _order.size(); ++position)
            candidates.push_back(Candidate{.position = position, .worst = 0, .sum = 0});
    } else {
        candidates =
            scan(*text, std::string_view(words.front().constData(), size_t(words.front().size())));
        for (size_t i = 1; i < words.size() && !candidates.empty(); ++i)
            narrow(*text, std::string_view(words[i].constData(), size_t(words[i].size())),
                   candidates);
    }
    std::erase_if(candidates, [&](const Candidate &candidate) {
        const Document &document = _entries[_order[candidate.position]].document;
        if (!filter.folders.empty() && !chosen(filter.folders, document.folderId))
            return true;
        if (types != 0 && !(types & typeBit(document.meta.kind)))
            return true;
        return !filter.tags.empty() &&
               std::none_of(document.meta.tags.begin(), document.meta.tags.end(),
                            [&](const QString &tag) { return chosen(filter.tags, tag); });
    });

    // By weakest rank, then by the sum of ranks, label order within: a
    // counting sort keeps the label order the candidates come in.
    const size_t sums = words.size() * rankValue(SearchText::Rank::OtherField) + 1;
    const auto keyOf = [&](const Candidate &candidate) {
        return size_t(candidate.worst) * sums + candidate.sum;
    };
    std::vector<uint32_t> first((size_t(rankValue(SearchText::Rank::OtherField)) + 1) * sums + 1,
                                0);
    for (const Candidate &candidate : candidates)
        ++first[keyOf(candidate) + 1];
    for (size_t key = 1; key < first.size(); ++key)
        first[key] += first[key - 1];
    std::vector<uint32_t> ranked(candidates.size());
    for (const Candidate &candidate : candidates)
        ranked[first[keyOf(candidate)]++] = candidate.position;

    DocumentList found;
    found.reserve(ranked.size());
    for (const uint32_t position : ranked)
        answer(found, text, position);
    return found;
}

DocumentCount SearchIndex::counts(const std::vector<Summary> &folders) const {
    QHash<QUuid, uint64_t> perFolder;
    std::map<uint8_t, uint64_t> kinds;
    QHash<QString, uint64_t> tags;
    // A type's list leaves the archive out, and so does its count.
    QSet<QUuid> archives;
    for (const Summary &folder : folders)
        if (folder.flags & FolderFlags::Archive)
            archives.insert(folder.id);
    DocumentCount counts;
    {
        std::shared_lock lock(_mutex);
        perFolder = _unreadable;
        for (const Entry &entry : _entries) {
            const SecretMeta &meta = entry.document.meta;
            ++perFolder[entry.document.folderId];
            if (!archives.contains(entry.document.folderId))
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
        const int order =
            SearchText::compare(SearchText::sortKey(a.name), SearchText::sortKey(b.name));
        return order != 0 ? order < 0 : SearchText::compare(a.name, b.name) < 0;
    });
    return counts;
}

size_t SearchIndex::size() const {
    std::shared_lock lock(_mutex);
    return _entries.size();
}

} // namespace tvmcore
