#pragma once

#include "handles/HandleObject.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace tvmcore {

class AccountSession;
class Strand;
class WorkerPool;

// The account object behind an AccountUser handle. Its calls run one at a
// time on its own strand; its streams run beside them on stream threads, so
// state that both touch needs a lock of its own. A handle signs in (or up)
// once; releasing it signs the account out.
class CoreAccount : public HandleObject {
public:
    explicit CoreAccount(WorkerPool &pool);
    ~CoreAccount() override;

    std::shared_ptr<Strand> strand() const override { return _strand; }

    // Ends every stream of the account (sign-out, deletion).
    void endStreams() { streams().cancelAll(); }

    // Marks the handle as used for its one sign-in or sign-up; throws
    // CallFailure when it already was.
    void beginSignIn();
    void adopt(std::unique_ptr<AccountSession> session);

    // The signed-in account; throws CallFailure when there is none. Streams
    // keep their copy alive but find its keys wiped after sign-out.
    std::shared_ptr<AccountSession> session() const;

    // Ends the streams, wipes the keys, releases the lock. False when the
    // handle was not signed in.
    bool signOut();
    // Ends the account's streams and waits for them, then removes the
    // account from this device and signs out. Throws AccountError when the
    // header stays (still signed in) or when files remain after it went.
    void deleteAccount();

    // Held by a stream thread while it waits for a task of its own on the
    // account's strand.
    class StrandWait {
    public:
        explicit StrandWait(CoreAccount &account) : _account(account) { ++_account._strandWaits; }
        ~StrandWait() { --_account._strandWaits; }
        StrandWait(const StrandWait &) = delete;
        StrandWait &operator=(const StrandWait &) = delete;

    private:
        CoreAccount &_account;
    };

private:
    std::shared_ptr<AccountSession> takeSession();

    std::shared_ptr<Strand> _strand;
    mutable std::mutex _mutex;
    std::shared_ptr<AccountSession> _session;
    bool _used = false;
    std::atomic<size_t> _strandWaits{0};
};

} // namespace tvmcore
