#include "reports/PasswordJudge.h"

#include "algorithms/StrengthEstimator.h"
#include "exec/WorkerPool.h"
#include "reports/BreachSource.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace tvmcore {
namespace {

// The judging shared between the caller and its helpers. A helper that
// starts after the caller has closed the work touches nothing of it.
struct SharedWork {
    const PasswordArena *arena = nullptr;
    const std::vector<PasswordJudge::Question> *questions = nullptr;
    const BreachSource *breaches = nullptr;
    std::vector<PasswordJudge::Judgement> *answers = nullptr;

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};

    std::mutex mutex;
    std::condition_variable idle;
    bool closed = false;
    unsigned active = 0;
    std::exception_ptr failure;

    static constexpr size_t kBatch = 8;

    void work() {
        try {
            for (;;) {
                if (failed.load(std::memory_order_relaxed))
                    return;
                const size_t first = next.fetch_add(kBatch);
                if (first >= questions->size())
                    return;
                const size_t last = std::min(first + kBatch, questions->size());
                for (size_t i = first; i < last; ++i) {
                    const PasswordJudge::Question &q = (*questions)[i];
                    (*answers)[i] =
                        PasswordJudge::judge(arena->view(q.password), q.userInputs, *breaches);
                }
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
    }

    // For a helper: false when the caller no longer waits for help.
    bool join() {
        std::lock_guard lock(mutex);
        if (closed)
            return false;
        ++active;
        return true;
    }
    void leave() {
        {
            std::lock_guard lock(mutex);
            --active;
        }
        idle.notify_all();
    }
    void closeAndWait() {
        std::unique_lock lock(mutex);
        closed = true;
        idle.wait(lock, [this] { return active == 0; });
    }
};

} // namespace

PasswordJudge::Judgement PasswordJudge::judge(QByteArrayView password,
                                              const QStringList &userInputs,
                                              const BreachSource &breaches) {
    Judgement judgement;
    {
        QString text = QString::fromUtf8(password);
        judgement.score = StrengthEstimator(userInputs).estimate(text).score;
        // The copy is this function's alone: wiped in place before it goes.
        sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    }
    if (breaches.enabled())
        judgement.breached = breaches.breached(password);
    return judgement;
}

std::vector<PasswordJudge::Judgement>
PasswordJudge::judgeAll(WorkerPool &pool, const PasswordArena &arena,
                        const std::vector<Question> &questions, const BreachSource &breaches) {
    std::vector<Judgement> answers(questions.size());
    auto shared = std::make_shared<SharedWork>();
    shared->arena = &arena;
    shared->questions = &questions;
    shared->breaches = &breaches;
    shared->answers = &answers;

    const unsigned helpers = std::min<unsigned>(
        std::max(1u, std::thread::hardware_concurrency()) - 1,
        unsigned((questions.size() + SharedWork::kBatch - 1) / SharedWork::kBatch));
    for (unsigned i = 0; i < helpers; ++i)
        pool.post([shared] {
            if (!shared->join())
                return;
            shared->work();
            shared->leave();
        });
    shared->work();
    shared->closeAndWait();
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    return answers;
}

} // namespace tvmcore
