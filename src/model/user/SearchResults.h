#pragma once

#include "ffi/api/types/QueryFilter.h"
#include "model/Notifier.h"
#include "model/user/MemoryDocument.h"

#include <QList>

#include <cstdint>
#include <optional>

// The outcome of the last full-text search and the filter chips it used.
// No results (as opposed to an empty list) means nothing was searched yet.
class SearchResults : public Notifier {
    Q_OBJECT
public:
    using Rows = QList<MemoryDocumentPtr>;

    using Notifier::Notifier;

    const std::optional<Rows> &results() const { return _results; }
    const QueryFilter &filters() const { return _filters; }

    // Replaces the results and notifies; a search still running is then
    // superseded and its answer dropped.
    void setResults(std::optional<Rows> results);
    // Replaces the filter chips and notifies.
    void setFilters(QueryFilter filters);

    // Overlapping searches: each takes a ticket when it starts, and only the
    // answer of the newest ticket is kept. applySearch sets the results and
    // notifies, or answers false and changes nothing for a superseded ticket.
    uint64_t startSearch() { return ++_newestTicket; }
    bool applySearch(uint64_t ticket, Rows results);

    // The results for the search list's in-place row edits; null while no
    // search was made. Edits through it do not notify.
    Rows *editableResults() { return _results ? &*_results : nullptr; }

private:
    std::optional<Rows> _results;
    QueryFilter _filters;
    uint64_t _newestTicket = 0;
};
