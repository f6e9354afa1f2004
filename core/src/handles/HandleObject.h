#pragma once

#include "dispatch/StreamSet.h"
#include "handles/HandleType.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tvmcore {

class Strand;

// An object that the application holds through a handle. Its address is the
// pointer that travels on the wire; the registry counts the application's
// references, while the core keeps it alive with shared pointers of its own
// for as long as a call on it is running.
class HandleObject {
public:
    explicit HandleObject(HandleType type) : _type(type) {}
    virtual ~HandleObject() = default;
    HandleObject(const HandleObject &) = delete;
    HandleObject &operator=(const HandleObject &) = delete;

    HandleType type() const { return _type; }

    // The streams running with this object as receiver, so that a stop call
    // or a sign-out can end them.
    StreamSet &streams() { return _streams; }

    // The serial executor of the object's calls, or null when its calls may
    // run side by side on the worker pool.
    virtual std::shared_ptr<Strand> strand() const { return nullptr; }

    // Rough size of the native memory the handle keeps alive, sent to the
    // application as a hint for its memory accounting.
    virtual int32_t sizeHint() const { return 256; }

private:
    friend class HandleRegistry;

    const HandleType _type;
    std::atomic<int64_t> _references{0};
    StreamSet _streams;
};

} // namespace tvmcore
