#pragma once

#include <QList>
#include <QString>

namespace tvmcore {

// An account found on this device.
struct AccountEntry {
    QString address;
    QString name;
};

// The accounts of this device: one folder each under the accounts folder,
// named after nothing in particular, holding the account's plain header
// "header.json" with at least its "address" and "name".
class AccountDirectory {
public:
    static constexpr auto kHeaderFile = "header.json";

    explicit AccountDirectory(QString path) : _path(std::move(path)) {}

    // Sorted by name, then address. A folder without a readable header is
    // left out (and counted), so one damaged account hides no other.
    QList<AccountEntry> list(int *unreadable = nullptr) const;

private:
    QString _path;
};

} // namespace tvmcore
