#pragma once

#include "model/user/SearchQuery.h"
#include "model/user/SearchResults.h"

// The search state of the signed-in account: the query text and the results
// with their filter chips.
class UserSearch {
public:
    SearchQuery &query() { return _query; }
    const SearchQuery &query() const { return _query; }
    SearchResults &results() { return _results; }
    const SearchResults &results() const { return _results; }

private:
    SearchQuery _query;
    SearchResults _results;
};
