#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "model/Notifier.h"

#include <QList>

#include <optional>

// The accounts known on this device, in the order the core library gave
// them or in which they were added.
class AccountNotifier : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    const QList<AccountInfo> &list() const { return _list; }
    bool isEmpty() const { return _list.isEmpty(); }
    bool isSingle() const { return _list.size() == 1; }

    // Replaces the list without notifying (start-up, before anyone listens).
    void setList(QList<AccountInfo> accounts) { _list = std::move(accounts); }
    // Replaces the list and notifies.
    void replaceAll(QList<AccountInfo> accounts);

    // Appends and notifies.
    void addAccount(const AccountInfo &account);
    // Names the first entry with the address anew; does not notify, screens
    // read the new name at their next refresh.
    void renameAccount(const QString &address, const QString &name);
    // Removes the first entry with the address and notifies; nothing when absent.
    void removeAccount(const QString &address);
    // The entry whose address equals the text, else the first whose name
    // does.
    std::optional<AccountInfo> resolveAccount(const QString &nameOrAddress) const;

private:
    QList<AccountInfo> _list;
};
