#include "net/TransferGuard.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace tvmcore {
namespace {

std::mutex ruleMutex;
TransferGuard::Rule currentRule;

thread_local TransferGuard::Abandon callerAbandon;

int onProgress(void *self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
               curl_off_t upNow) {
    return TransferGuard::progressOf(self, downTotal, downNow, upTotal, upNow);
}

} // namespace

TransferGuard::Rule TransferGuard::setRule(Rule rule) {
    const std::lock_guard lock(ruleMutex);
    return std::exchange(currentRule, rule);
}

TransferGuard::Rule TransferGuard::rule() {
    const std::lock_guard lock(ruleMutex);
    return currentRule;
}

TransferGuard::CallerScope::CallerScope(Abandon abandon)
    : _previous(std::exchange(callerAbandon, std::move(abandon))) {}

TransferGuard::CallerScope::~CallerScope() {
    callerAbandon = std::move(_previous);
}

bool TransferGuard::callerGaveUp() {
    return callerAbandon && callerAbandon->load();
}

TransferGuard::TransferGuard(CURL *curl, Allowance allowance)
    : _rule(rule()), _allowance(allowance), _start(std::chrono::steady_clock::now()),
      _abandon(callerAbandon) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

int TransferGuard::progressOf(void *self, int64_t downTotal, int64_t downNow, int64_t upTotal,
                              int64_t upNow) {
    auto *guard = static_cast<TransferGuard *>(self);
    if (guard->_abandon && guard->_abandon->load()) {
        guard->_abandoned = true;
        return 1; // aborts the transfer
    }
    const int64_t bytes = guard->_allowance == Allowance::fixed
                              ? 0
                              : std::max({downTotal, downNow, upTotal, upNow, int64_t(0)});
    const auto allowed =
        guard->_rule.base +
        std::chrono::milliseconds(bytes * 1000 / std::max<int64_t>(guard->_rule.bytesPerSecond, 1));
    if (std::chrono::steady_clock::now() - guard->_start > allowed) {
        guard->_timedOut = true;
        return 1;
    }
    return 0;
}

} // namespace tvmcore
