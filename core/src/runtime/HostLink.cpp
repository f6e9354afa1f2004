/*
 * Passes a message to the host's post function, or returns false when none is set.
 */
#include "runtime/HostLink.h"

namespace tvmcore {

bool HostLink::post(int64_t port, const QByteArray &message) const {
    // Loaded once, so a concurrent setPost(nullptr) cannot fall between test and call.
    const CoreLibPostMessageFn post = _post.load();
    if (!post)
        return false;
    const CoreLibMessage m{reinterpret_cast<const uint8_t *>(message.constData()),
                           int32_t(message.size())};
    return post(port, &m);
}

} // namespace tvmcore
