/*
 * Loads the core library and makes calls through its exported C functions, each looked up by name
 * when it is needed. Arguments are encoded into a buffer that the library itself allocated, which
 * is then handed over with its capacity and length. An asynchronous call names a port, and its
 * reply comes back through HostMailbox to whoever waits on that port. A synchronous call returns
 * its reply directly; it is copied and then given back to the library. The factory functions use
 * the synchronous way and read a handle out of the reply.
 */
#include "CoreHost.h"

#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

CoreHost &CoreHost::instance() {
    static CoreHost host;
    return host;
}

CoreHost::CoreHost() {
    const char *dir = std::getenv("CORELIB_NATIVE_LIB_DIR");
    if (!dir)
        throw std::runtime_error("CORELIB_NATIVE_LIB_DIR is not set");
    const std::string path = std::string(dir) + "/libtvm_bindings.so";
    _library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!_library)
        throw std::runtime_error(dlerror());
    // Compared before any other export is called, since a library with a different interface could
    // misread what it is given.
    if (resolve<int32_t (*)()>("corelib_content_hash")() != CORELIB_CONTENT_HASH)
        throw std::runtime_error("version tag mismatch");
    // Stored before the first dispatch, because asynchronous replies have no other way back to the
    // tests.
    resolve<void (*)(CoreLibPostMessageFn)>("corelib_store_post_message")(&HostMailbox::post);
    const CoreLibHostApi api{1, 0};
    resolve<intptr_t (*)(const CoreLibHostApi *)>("corelib_init_host_api")(&api);
}

void *CoreHost::symbol(const char *name) const {
    void *found = dlsym(_library, name);
    if (!found)
        throw std::runtime_error(std::string("missing export ") + name);
    return found;
}

namespace {

struct Written {
    uint8_t *data;
    int32_t capacity;
    int32_t length;
};

Written writeArgs(const CoreHost &host, const CoreHost::Args &args) {
    auto bufferNew = host.resolve<uint8_t *(*)(int32_t)>("corelib_buffer_new");
    auto bufferResize =
        host.resolve<uint8_t *(*)(uint8_t *, int32_t, int32_t)>("corelib_buffer_resize");
    WireWriter writer(bufferNew(8), 8, [bufferResize](uint8_t *data, int32_t old, int32_t next) {
        return bufferResize(data, old, next);
    });
    if (args)
        args(writer);
    // Read only after args has run: growing may move the buffer, so the first pointer and the
    // capacity of 8 may no longer hold.
    return Written{writer.data(), writer.capacity(), writer.position()};
}

} // namespace

void CoreHost::dispatchAsync(int32_t callId, int64_t port, const Args &args) {
    const Written w = writeArgs(*this, args);
    resolve<void (*)(int32_t, int64_t, uint8_t *, int32_t, int32_t)>("corelib_dispatch_async")(
        callId, port, w.data, w.capacity, w.length);
}

CoreHost::Message CoreHost::call(int32_t callId, const Args &args) {
    HostMailbox &box = HostMailbox::instance();
    const int64_t port = box.openPort();
    dispatchAsync(callId, port, args);
    // Waits for the mailbox's default limit of 120 seconds; a call that gives no reply by then
    // becomes an exception naming its id.
    auto reply = box.next(port);
    if (!reply)
        throw std::runtime_error("no reply to call " + std::to_string(callId));
    return *reply;
}

CoreHost::Message CoreHost::callSync(int32_t callId, const Args &args) {
    const Written w = writeArgs(*this, args);
    const CoreLibSyncReply reply =
        resolve<CoreLibSyncReply (*)(int32_t, uint8_t *, int32_t, int32_t)>(
            "corelib_dispatch_sync")(callId, w.data, w.capacity, w.length);
    Message message;
    // The first byte is the action and the rest the payload, so 5 bytes give 4 of payload. An
    // empty reply leaves the action at 0xFF.
    if (reply.data && reply.len > 0) {
        message.action = reply.data[0];
        message.payload = QByteArray(reinterpret_cast<const char *>(reply.data) + 1, reply.len - 1);
    }
    // The payload was copied above, so the library's memory can go back now.
    resolve<void (*)(CoreLibSyncReply)>("corelib_free_sync_reply")(reply);
    return message;
}

void *CoreHost::handleFrom(const Message &reply) const {
    if (reply.action != CORELIB_ACTION_SUCCESS)
        throw std::runtime_error("factory call failed: " + reply.text().toStdString());
    WireReader reader(reply.payload);
    void *handle = reinterpret_cast<void *>(uintptr_t(reader.readU64()));
    reader.readI32(); // size hint
    return handle;
}

void *CoreHost::newApplication(const QString &documents) {
    return handleFrom(callSync(5, [&](WireWriter &w) { w.writeText(documents); }));
}

void *CoreHost::newAccount() {
    return handleFrom(callSync(99));
}

void *CoreHost::newPairing() {
    return handleFrom(callSync(18));
}

void CoreHost::retain(const char *type, void *handle) {
    resolve<void (*)(void *)>((std::string("tolvenmarrisca_handle_retain_") + type).c_str())(
        handle);
}

void CoreHost::release(const char *type, void *handle) {
    resolve<void (*)(void *)>((std::string("tolvenmarrisca_handle_release_") + type).c_str())(
        handle);
}

void CoreHost::writeHandle(WireWriter &out, const char *type, void *handle) {
    retain(type, handle);
    out.writeU64(uint64_t(reinterpret_cast<uintptr_t>(handle)));
}
