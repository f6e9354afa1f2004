#pragma once

#include "model/ports/ListKey.h"

class ResultSet;

// The list that a location shows: its animated list's key, and its result
// set when the list was ever loaded (null otherwise).
struct FocusedList {
    ListKey key = ListKey::allSecretsList;
    ResultSet *set = nullptr;
};
