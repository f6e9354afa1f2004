#include "model/user/Devices.h"
#include "ffi/api/user/AccountUser.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>

#include <utility>

void Devices::setList(std::vector<TrustedDevice> devices) {
    _list = std::move(devices);
    notifyListeners();
}

void Devices::setLists(std::vector<TrustedDevice> devices, std::vector<RevokedDevice> revoked) {
    _list = std::move(devices);
    _revoked = std::move(revoked);
    notifyListeners();
}

QCoro::Task<std::vector<TrustedDevice>> revokersOf(QPointer<User> user) {
    if (!user)
        co_return {};
    try {
        QFuture<std::vector<TrustedDevice>> asking = user->account().revokedBy();
        co_return co_await asking;
    } catch (...) {
        co_return {};
    }
}
