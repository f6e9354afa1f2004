/*
 * Keeps the search results and filters. Setting results directly also advances the ticket, so the
 * answer of a search already running no longer matches in applySearch.
 */
#include "model/user/SearchResults.h"

#include <utility>

void SearchResults::setResults(std::optional<Rows> results) {
    ++_newestTicket;
    _results = std::move(results);
    notifyListeners();
}

void SearchResults::setFilters(QueryFilter filters) {
    _filters = std::move(filters);
    notifyListeners();
}

bool SearchResults::applySearch(uint64_t ticket, Rows results) {
    if (ticket != _newestTicket)
        return false;
    _results = std::move(results);
    notifyListeners();
    return true;
}
