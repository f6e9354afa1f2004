#pragma once

#include "crypto/SecureBuffer.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// A stored file as the record of its secret names it.
struct NamedFile {
    QUuid folderId{};
    QUuid secretId{};
    QString fileName{};
    SecureBuffer key{};
    uint64_t plainSize = 0; // what the secret says the file holds

    // folder id "/" secret id "/" file name, as the checks report it.
    QString path() const;
};

// The stored files that the records of the given folders name, folder by
// folder in the order given, secrets in the order they were stored. A
// record that does not open names nothing here; the account check reports
// it.
class NamedFiles {
public:
    static std::vector<NamedFile> of(const AccountDatabase &db, const AccountKeyring &keys,
                                     const std::vector<QUuid> &folders);
};

} // namespace tvmcore
