/*
 * Builds a call's argument bytes on the test's side, copies them into a buffer from the runtime's
 * own registry and dispatches that buffer with a newly opened mailbox port, on which the caller
 * then waits for the reply. A sign-up helper writes that call's arguments and can be used inside
 * the args function.
 */
#include "RuntimeCalls.h"

#include "HostMailbox.h"
#include "dispatch/Dispatcher.h"
#include "handles/BufferRegistry.h"
#include "handles/HandleRegistry.h"
#include "runtime/CoreRuntime.h"

#include <cstring>

namespace runtimecalls {

int64_t dispatch(tvmcore::CoreRuntime &runtime, HostMailbox &box, int32_t id, void *account,
                 const Args &args, std::optional<int64_t> sink) {
    WireWriter w;
    if (account) {
        runtime.handles().retain(account, tvmcore::HandleType::AccountUser);
        w.writeU64(uint64_t(reinterpret_cast<uintptr_t>(account)));
    }
    // The sink travels as decimal text: port 12 is written as "12".
    if (sink)
        w.writeText(QString::number(*sink));
    if (args)
        args(w);
    const QByteArray bytes = w.bytes();
    const int64_t port = box.openPort();
    uint8_t *buffer = runtime.buffers().allocate(int32_t(bytes.size()));
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    runtime.dispatcher().dispatchAsync(id, port, buffer, int32_t(bytes.size()));
    return port;
}

void writeSignUp(WireWriter &w, const QString &name, const QString &password) {
    w.writeText(name);
    w.writeText(password);
    w.writeBool(true);
    for (const char *folder : {"Documents", "Archive", "Authenticator", "Contacts"})
        w.writeText(QString::fromLatin1(folder));
}

} // namespace runtimecalls
