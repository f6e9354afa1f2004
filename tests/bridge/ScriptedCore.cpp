/*
 * Opens the scripted core library and turns the methods into calls to its tvmtest exports, looked
 * up by name at the time of each call. The library handle is the sole state on this side. Queued
 * replies, recorded dispatches and counters live inside the library, so reset() clears them for
 * the whole process.
 */
#include "ScriptedCore.h"

#include "scripted_corelib.h"

#include <QDir>

#include <dlfcn.h>
#include <stdexcept>

QString ScriptedCore::directory() {
    return QStringLiteral(TVM_SCRIPTED_CORELIB_DIR);
}

ScriptedCore &ScriptedCore::instance() {
    static ScriptedCore core;
    return core;
}

ScriptedCore::ScriptedCore() {
    const QByteArray path =
        QDir(directory()).filePath(QStringLiteral("libtvm_bindings.so")).toLocal8Bit();
    _library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!_library)
        throw std::runtime_error(dlerror());
}

void *ScriptedCore::symbol(const char *name) const {
    void *fn = dlsym(_library, name);
    if (!fn)
        throw std::runtime_error(name);
    return fn;
}

// Token pasting ties an export to its type: tvmtest_reset becomes symbol("tvmtest_reset") cast to
// tvmtest_reset_fn, so the typedef must match the exported signature.
#define TVMTEST_FN(name) reinterpret_cast<name##_fn>(symbol(#name))

void ScriptedCore::reset() {
    TVMTEST_FN(tvmtest_reset)();
}

void ScriptedCore::setContentHash(int32_t hash) {
    TVMTEST_FN(tvmtest_set_content_hash)(hash);
}

void ScriptedCore::queueReply(int32_t callId, const QByteArray &reply) {
    queueReply(callId, reply, int32_t(reply.size()));
}

void ScriptedCore::queueReply(int32_t callId, const QByteArray &reply, int32_t reportedLength) {
    TVMTEST_FN(tvmtest_queue_reply)
    (callId, reinterpret_cast<const uint8_t *>(reply.constData()), int32_t(reply.size()),
     reportedLength);
}

void ScriptedCore::queueSilence(int32_t callId) {
    TVMTEST_FN(tvmtest_queue_silence)(callId);
}

QList<ScriptedCore::Dispatch> ScriptedCore::dispatches() const {
    QList<Dispatch> out;
    const int32_t n = TVMTEST_FN(tvmtest_dispatch_count)();
    for (int32_t i = 0; i < n; ++i) {
        Dispatch d;
        uint8_t bytes[4096];
        const int32_t size = TVMTEST_FN(tvmtest_dispatch)(i, &d.callId, &d.port, &d.capacity,
                                                          &d.length, bytes, int32_t(sizeof bytes));
        // The export answers the full argument size even when it copied less, so the size is
        // capped at what the local buffer holds. Arguments of 5000 bytes come back as 4096, while
        // length still says 5000.
        d.bytes = QByteArray(reinterpret_cast<const char *>(bytes), qMin<int32_t>(size, 4096));
        out << d;
    }
    return out;
}

int ScriptedCore::counter(const char *name) const {
    return TVMTEST_FN(tvmtest_counter)(name);
}

QList<QPair<int, int>> ScriptedCore::resizes() const {
    QList<QPair<int, int>> out;
    int32_t from = 0, to = 0;
    // Nothing tells the count here, so the loop asks for index 0, 1, 2 and ends at the first
    // non-zero answer, which means past the end.
    for (int32_t i = 0; TVMTEST_FN(tvmtest_resize)(i, &from, &to) == 0; ++i)
        out << qMakePair(int(from), int(to));
    return out;
}

uint64_t ScriptedCore::lastHandle(const char *name) const {
    return TVMTEST_FN(tvmtest_last_handle)(name);
}

bool ScriptedCore::post(int64_t port, const QByteArray &message) {
    return TVMTEST_FN(tvmtest_post)(port, reinterpret_cast<const uint8_t *>(message.constData()),
                                    int32_t(message.size())) != 0;
}
