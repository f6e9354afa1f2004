#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

typedef void CURL;

namespace tvmcore {

// The overall deadline and the cancellation of one libcurl request. A
// request may take `base` plus the time its bytes need at `bytesPerSecond`
// (the larger of what the server announced and what has moved so far, up
// or down), so a listing or a small file is cut after tens of seconds and a
// large file gets time in proportion; a trickling server is cut at its
// deadline. A request made on a thread whose caller has given up (an
// `Abandon` flag set, see `CallerScope`) is cut at libcurl's next progress
// call, about a second at most, so that no thread, socket or buffer
// outlives its caller.
class TransferGuard {
public:
    struct Rule {
        std::chrono::milliseconds base{30'000};
        int64_t bytesPerSecond = 32 * 1024;
    };
    using Abandon = std::shared_ptr<std::atomic<bool>>;

    // The rule for every request from now on (tests shorten it); answers
    // the one it replaces.
    static Rule setRule(Rule rule);
    static Rule rule();

    // Marks the requests of the current thread as made for a caller that
    // may give up by setting `abandon`.
    class CallerScope {
    public:
        explicit CallerScope(Abandon abandon);
        ~CallerScope();
        CallerScope(const CallerScope &) = delete;
        CallerScope &operator=(const CallerScope &) = delete;

    private:
        Abandon _previous;
    };

    // Whether the caller of the current thread's work has given up: work
    // that is not a libcurl transfer (reading what one brought) stops too.
    static bool callerGaveUp();

    // How long a request may take: the rule's base plus the time its bytes
    // need, or the base alone whatever the server announces (a short
    // answer from a service, where a slow trickle must not hold the caller
    // for minutes).
    enum class Allowance { growsWithSize, fixed };

    // Installs itself as the request's progress callback; it must outlive
    // curl_easy_perform.
    explicit TransferGuard(CURL *curl, Allowance allowance = Allowance::growsWithSize);

    bool timedOut() const { return _timedOut; }
    bool abandoned() const { return _abandoned; }

    // libcurl's progress callback (through a trampoline): non-zero aborts.
    static int progressOf(void *self, int64_t downTotal, int64_t downNow, int64_t upTotal,
                          int64_t upNow);

private:

    Rule _rule;
    Allowance _allowance;
    std::chrono::steady_clock::time_point _start;
    Abandon _abandon;
    bool _timedOut = false;
    bool _abandoned = false;
};

} // namespace tvmcore
