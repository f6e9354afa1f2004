#pragma once

#include "ffi/api/types/RevokedDevice.h"
#include "ffi/api/types/TrustedDevice.h"
#include "model/Notifier.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <vector>

class User;

// The devices the signed-in account trusts, and those revoked here with who
// revoked each.
class Devices : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    const std::vector<TrustedDevice> &list() const { return _list; }
    const std::vector<RevokedDevice> &revoked() const { return _revoked; }
    // Replaces the list and notifies.
    void setList(std::vector<TrustedDevice> devices);
    // Replaces both lists, read together, and notifies once.
    void setLists(std::vector<TrustedDevice> devices, std::vector<RevokedDevice> revoked);

private:
    std::vector<TrustedDevice> _list;
    std::vector<RevokedDevice> _revoked;
};

// The devices whose revocation of this one counts; none when the core
// library cannot tell or the user is gone.
QCoro::Task<std::vector<TrustedDevice>> revokersOf(QPointer<User> user);
