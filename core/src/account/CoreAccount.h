#pragma once

#include "handles/HandleObject.h"

#include <memory>

namespace tvmcore {

class Strand;
class WorkerPool;

// The account object behind an AccountUser handle. Its calls run one at a
// time on its own strand; its streams run beside them on stream threads, so
// state that both touch needs a lock of its own.
class CoreAccount : public HandleObject {
public:
    explicit CoreAccount(WorkerPool &pool);

    std::shared_ptr<Strand> strand() const override { return _strand; }

    // Ends every stream of the account (sign-out, deletion).
    void endStreams() { streams().cancelAll(); }

private:
    std::shared_ptr<Strand> _strand;
};

} // namespace tvmcore
