#pragma once

#include "HostMailbox.h"
#include "corelib_abi.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class WireWriter;

// The built core library, opened by path from CORELIB_NATIVE_LIB_DIR the way
// the application opens it, with the mailbox's post function stored. The
// library stays loaded for the whole test process.
class CoreHost {
public:
    using Message = HostMailbox::Message;
    using Args = std::function<void(WireWriter &)>;

    static CoreHost &instance();

    // Writes the arguments into a buffer of the library, growing it through
    // its resize export, and hands it over.
    void dispatchAsync(int32_t callId, int64_t port, const Args &args = {});
    Message call(int32_t callId, const Args &args = {});
    Message callSync(int32_t callId, const Args &args = {});

    // New objects through their factory calls.
    void *newApplication(const QString &documents);
    void *newAccount();
    void *newPairing();

    // Writes a handle argument as the application does: one extra reference
    // first, which the library drops when the call is over.
    void writeHandle(WireWriter &out, const char *type, void *handle);
    void retain(const char *type, void *handle);
    void release(const char *type, void *handle);

    template <typename F> F resolve(const char *name) const {
        return reinterpret_cast<F>(symbol(name));
    }

private:
    CoreHost();
    void *symbol(const char *name) const;
    void *handleFrom(const Message &reply) const;

    void *_library = nullptr;
};
