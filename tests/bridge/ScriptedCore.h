#pragma once

// The test side of the scripted core library: opens the same file the bridge
// loads (so both see one library) and reaches its test-only exports.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

class ScriptedCore {
public:
    struct Dispatch {
        int32_t callId = 0;
        int64_t port = 0;
        int32_t capacity = 0;
        int32_t length = 0;
        QByteArray bytes;
    };

    // The folder that holds the scripted libtvm_bindings.so.
    static QString directory();
    static ScriptedCore &instance();

    void reset();
    void setContentHash(int32_t hash);
    void queueReply(int32_t callId, const QByteArray &reply);
    void queueReply(int32_t callId, const QByteArray &reply, int32_t reportedLength);
    void queueSilence(int32_t callId);
    QList<Dispatch> dispatches() const;
    int counter(const char *name) const;
    QList<QPair<int, int>> resizes() const;
    uint64_t lastHandle(const char *name) const;
    // Posts from another thread; answers what the bridge's post function said.
    bool post(int64_t port, const QByteArray &message);

private:
    ScriptedCore();
    void *symbol(const char *name) const;

    void *_library = nullptr;
};
