#pragma once

#include <QString>
#include <QUuid>

#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// A folder as the integrity checks name it.
struct CheckedFolder {
    QUuid id{};
    QString name{}; // its id when the sealed name does not open
    bool identity = false;
};

// The folders of an account's database, the folder of the account's own
// keys first, then the others in the order they were made.
class CheckedFolders {
public:
    static std::vector<CheckedFolder> list(const AccountDatabase &db, const AccountKeyring &keys);
};

} // namespace tvmcore
