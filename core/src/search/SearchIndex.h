#pragma once

#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/Summary.h"
#include "search/DocumentList.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tvmcore {

class AccountSession;
struct SecretChange;

// The decrypted metadata of every secret of a signed-in account, and the few
// fields of its content that the search matches (IndexedFields), held in
// memory only, for the lists, the search and the counts. Documents are kept
// in label order (lower-cased, by UTF-16 code unit; ties by folder and
// secret id), which is the order every answer comes in. Safe to use from
// several threads.
class SearchIndex {
public:
    SearchIndex() = default;
    // Wipes the texts it holds alone.
    ~SearchIndex();
    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;

    // Opens the metadata of every secret of the account's folders once, and
    // the content of the types that have indexed fields (a contact's also
    // gives its card kind). A secret whose metadata does not open is left
    // out and counts for its folder only; one whose content does not open
    // is found by its label and tags.
    static std::unique_ptr<SearchIndex> build(const AccountSession &session);

    // The entry of a secret; the content only matters for a contact.
    static Document documentOf(const QUuid &folderId, const QUuid &secretId, const SecretMeta &meta,
                               const Secret *secret);

    // A document with the fields of its content that queries match.
    struct Indexed {
        Document document;
        std::vector<QString> fields{};
    };
    // Replaces every document by these.
    void load(const std::vector<Indexed> &documents);
    // Adds the document, or replaces the one of the same folder and secret.
    void put(const Document &document, const std::vector<QString> &fields = {});
    void remove(const QUuid &folderId, const QUuid &secretId);
    void removeFolder(const QUuid &folderId);
    void apply(const SecretChange &change);
    // Secrets of the folder that are stored but whose metadata does not open.
    void setUnreadable(const QUuid &folderId, uint64_t count);

    DocumentList documents(const std::vector<DocumentView> &views,
                           const std::optional<ArchiveFilter> &archive) const;
    // Documents whose label, tags or indexed fields hold every word of
    // `query` (folded, SearchText), within the filter's chips: any chip of
    // a dimension, every dimension that has chips. Ranked by each word's
    // weakest match: at the start of the label, at the start of a word of
    // the label, inside the label, in another field; then by the sum of the
    // words' ranks; label order within each. A query without words lists
    // every document the chips keep when it is blank, and none when it held
    // only control characters or other text that never matches.
    DocumentList query(const QString &query, const QueryFilter &filter) const;
    // Per folder (each of `folders`, in its order), per type id, per tag
    // (in case-insensitive order) and favourites.
    DocumentCount counts(const std::vector<Summary> &folders) const;

    size_t size() const;

private:
    struct Entry {
        Document document;
        QString labelKey;      // the lower-cased label
        QByteArray text;       // what a query matches (SearchText::matchText)
        uint32_t labelEnd = 0; // the label's bytes at the start of `text`
        QByteArray wire;       // the document as answers carry it
    };
    // Every entry's match text in label order, one after the other, so that
    // a query runs through the whole index at the speed of memory. Built on
    // the first query after a change.
    struct ScanText {
        ScanText() = default;
        ScanText(const ScanText &) = delete;
        ScanText &operator=(const ScanText &) = delete;
        ~ScanText(); // wipes the text: it holds every label and tag
        std::string text;
        std::vector<uint32_t> starts;    // of each position's text, then the end
        std::vector<uint32_t> labelEnds; // of each position's label
        // Each position's document as answers carry it, one after the
        // other: an answer copies runs of these rather than gathering
        // arrays from all over memory.
        std::string wire;
        std::vector<uint32_t> wireStarts; // of each position's document, then the end
    };
    struct Candidate {
        uint32_t position; // in _order
        uint8_t worst;     // the weakest SearchText::Rank of the words so far
        uint32_t sum;      // of the words' ranks
    };
    struct Key {
        QUuid folderId;
        QUuid secretId;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) {
            return qHashMulti(seed, key.folderId, key.secretId);
        }
    };

    static Entry entryOf(const Document &document, const std::vector<QString> &fields);
    static void wipe(Entry &entry);
    void loadSorted(std::vector<Entry> entries);
    static bool before(const Entry &a, const Entry &b);
    // The position in _order of the entry in `slot`; the order must be
    // settled.
    std::vector<uint32_t>::iterator orderOf(uint32_t slot);
    // Merges the entries added since into _order; the lock held alone.
    void settleLocked() const;
    // The shared lock, taken once the order is settled.
    std::shared_lock<std::shared_mutex> readLock() const;
    void insertLocked(Entry entry);
    void removeLocked(const Key &key);
    void changedLocked();
    // The scan text of the current entries; the shared lock must be held.
    std::shared_ptr<const ScanText> scanText() const;
    // Appends the document at `position` of the scan's order to an answer.
    static void answer(DocumentList &found, const std::shared_ptr<const ScanText> &scan,
                       uint32_t position);
    // The documents that hold `word`, with its rank in each.
    static std::vector<Candidate> scan(const ScanText &scan, std::string_view word);
    // Ranks and keeps the candidates that hold `word` as well.
    static void narrow(const ScanText &scan, std::string_view word,
                       std::vector<Candidate> &candidates);

    mutable std::shared_mutex _mutex;
    std::vector<Entry> _entries;
    QHash<Key, uint32_t> _slots; // entry position by ids
    // Entry positions in label order, and those added since, unsorted: a
    // merge or an import of many secrets adds each in constant time, and
    // the next reader merges them in at once (settleLocked).
    mutable std::vector<uint32_t> _order;
    mutable std::vector<uint32_t> _added;
    QHash<QUuid, uint64_t> _unreadable;
    mutable std::mutex _scanMutex;
    mutable std::shared_ptr<const ScanText> _scan; // null once stale
};

} // namespace tvmcore
