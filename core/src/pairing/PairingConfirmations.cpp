#include "pairing/PairingConfirmations.h"

#include <map>
#include <mutex>
#include <utility>

namespace tvmcore {
namespace {

struct Awaited {
    std::mutex mutex;
    // (account, code) -> confirmed
    std::map<std::pair<const CoreAccount *, QString>, bool> offers;
};

Awaited &awaited() {
    static Awaited state;
    return state;
}

} // namespace

PairingConfirmations::Waiting::Waiting(const CoreAccount &account, QString code)
    : _account(account), _code(std::move(code)) {
    const std::lock_guard lock(awaited().mutex);
    awaited().offers[{&_account, _code}] = false;
}

PairingConfirmations::Waiting::~Waiting() {
    const std::lock_guard lock(awaited().mutex);
    awaited().offers.erase({&_account, _code});
}

bool PairingConfirmations::Waiting::confirmed() const {
    const std::lock_guard lock(awaited().mutex);
    const auto found = awaited().offers.find({&_account, _code});
    return found != awaited().offers.end() && found->second;
}

bool PairingConfirmations::confirm(const CoreAccount &account, const QString &code) {
    const std::lock_guard lock(awaited().mutex);
    const auto found = awaited().offers.find({&account, code});
    if (found == awaited().offers.end())
        return false;
    found->second = true;
    return true;
}

} // namespace tvmcore
