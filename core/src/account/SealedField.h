#pragma once

#include <string_view>

namespace tvmcore {

// Which key seals a stored value: the account key, or the key of the folder
// named by the row's first identifier column.
enum class KeyScope { Account, Folder };

// A column of sealed values and the identifier columns its values are bound
// to: a value moved to another row, table or folder no longer opens.
struct SealedField {
    std::string_view table;
    std::string_view column;
    KeyScope scope = KeyScope::Account;
    std::string_view firstId;  // the folder id column for KeyScope::Folder
    std::string_view secondId; // empty when one identifier is enough
};

} // namespace tvmcore
