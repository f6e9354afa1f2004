#pragma once

#include "ffi/api/types/TrustedDevice.h"
#include "model/Notifier.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <vector>

class User;

// The devices the signed-in account trusts.
class Devices : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    const std::vector<TrustedDevice> &list() const { return _list; }
    // Replaces the list and notifies.
    void setList(std::vector<TrustedDevice> devices);

private:
    std::vector<TrustedDevice> _list;
};

// The devices whose revocation of this one counts; none when the core
// library cannot tell or the user is gone.
QCoro::Task<std::vector<TrustedDevice>> revokersOf(QPointer<User> user);
