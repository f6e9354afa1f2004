#pragma once

#include "corelib_abi.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>

namespace tvmcore {

// The host's post-message function: the one way replies and stream events
// leave the core library. Callable from any thread.
class HostLink {
public:
    void setPost(CoreLibPostMessageFn post) { _post.store(post); }
    void setHostApi(const CoreLibHostApi *api) { _hostApi.store(api); }

    // True when the host queued the message for that port.
    bool post(int64_t port, const QByteArray &message) const;

private:
    std::atomic<CoreLibPostMessageFn> _post{nullptr};
    std::atomic<const CoreLibHostApi *> _hostApi{nullptr};
};

} // namespace tvmcore
