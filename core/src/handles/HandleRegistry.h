#pragma once

#include "handles/HandleObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tvmcore {

// Every live handle by its pointer. Pointers that come in from the
// application are looked up here before anything touches them, so a stale or
// foreign pointer is refused instead of dereferenced.
class HandleRegistry {
public:
    // Registers the object with the one reference that travels to the
    // application with the reply; answers the pointer to send.
    void *adopt(std::shared_ptr<HandleObject> object);

    // Counting from the application's side: false when the pointer names no
    // live handle of that type (nothing is touched then).
    bool retain(const void *pointer, HandleType type);
    bool release(const void *pointer, HandleType type);

    // The object behind an incoming handle, or null when the pointer names no
    // live handle of that type.
    std::shared_ptr<HandleObject> find(const void *pointer, HandleType type) const;

    // The application's references to a handle; -1 when it is not live.
    int64_t references(const void *pointer) const;
    size_t size() const;

    // Drops every handle; the objects go once no running call holds them.
    void clear();

private:
    mutable std::mutex _mutex;
    std::unordered_map<const void *, std::shared_ptr<HandleObject>> _live;
};

} // namespace tvmcore
