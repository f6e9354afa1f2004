/*
 * Stores the typed text before notifying, so listeners read the new one.
 */
#include "model/user/SearchQuery.h"

#include <utility>

void SearchQuery::setText(QString text) {
    _text = std::move(text);
    notifyListeners();
}
