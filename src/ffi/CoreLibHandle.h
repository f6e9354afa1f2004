#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class CoreLibWire;
class WireReader;
class WireWriter;

// An object that lives inside the core library, held through one reference.
//
// The reference is owned by a std::shared_ptr whose deleter calls
// tolvenmarrisca_handle_release_<Type>: copies of a handle share it, and the
// core library is told when the last holder lets go (on whichever thread
// that happens). Passing the handle to a call takes one extra reference that
// the core library drops when it has finished with the call.
//
// The facade classes (AccountUserImpl, ApplicationImpl, PairingAcceptImpl)
// derive from this and decode themselves with their type name.
class CoreLibHandle {
public:
    // Decodes a returned handle: the pointer (u64) and a size hint (i32). The
    // handle takes over the reference that came with the reply. Needs an
    // initialised bridge (CoreLibStateError otherwise).
    CoreLibHandle(WireReader &reader, QString typeName);

    const QString &typeName() const { return _typeName; }
    // An estimate of the native memory the handle keeps alive.
    int32_t sizeHint() const { return _sizeHint; }
    bool isReleased() const { return _reference.use_count() == 0; }
    // The native pointer; 0 once released.
    uint64_t address() const;

    // Writes the handle as a call argument: takes one extra reference for the
    // core library, then writes the pointer. A released handle throws
    // CoreLibHandleDisposed and writes nothing.
    void write(WireWriter &writer) const;

    // Drops this holder's share of the reference now rather than when the
    // handle ceases to exist; every later use throws CoreLibHandleDisposed.
    void release();

private:
    QString _typeName;
    int32_t _sizeHint = 0;
    std::shared_ptr<CoreLibWire> _wire;
    std::shared_ptr<void> _reference;
};
