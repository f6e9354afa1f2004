/*
 * Maps object addresses to shared pointers and counts the application's references apart from the
 * shared ownership. An object stays listed until its last reference is released or the registry is
 * cleared. The map is used under the mutex, and a pointer of the wrong type is treated like an
 * unknown one.
 */
#include "handles/HandleRegistry.h"

namespace tvmcore {

void *HandleRegistry::adopt(std::shared_ptr<HandleObject> object) {
    void *pointer = object.get();
    // Set before the object is listed, so no other thread can find it with a count of 0.
    object->_references.store(1);
    std::lock_guard lock(_mutex);
    _live[pointer] = std::move(object);
    return pointer;
}

bool HandleRegistry::retain(const void *pointer, HandleType type) {
    std::lock_guard lock(_mutex);
    const auto it = _live.find(pointer);
    if (it == _live.end() || it->second->type() != type)
        return false;
    it->second->_references.fetch_add(1);
    return true;
}

bool HandleRegistry::release(const void *pointer, HandleType type) {
    std::shared_ptr<HandleObject> last;
    {
        std::lock_guard lock(_mutex);
        const auto it = _live.find(pointer);
        if (it == _live.end() || it->second->type() != type)
            return false;
        // `fetch_sub` returns the count before the subtraction: 1 means this was the last
        // reference, while 3 leaves 2.
        if (it->second->_references.fetch_sub(1) == 1) {
            last = std::move(it->second);
            _live.erase(it);
        }
    }
    // The object's own teardown runs outside the lock: it may end streams.
    return true;
}

std::shared_ptr<HandleObject> HandleRegistry::find(const void *pointer, HandleType type) const {
    std::lock_guard lock(_mutex);
    const auto it = _live.find(pointer);
    if (it == _live.end() || it->second->type() != type)
        return nullptr;
    // The copied shared pointer keeps the object alive even if the application releases its last
    // reference meanwhile.
    return it->second;
}

int64_t HandleRegistry::references(const void *pointer) const {
    std::lock_guard lock(_mutex);
    const auto it = _live.find(pointer);
    // -1 means the pointer is not listed.
    return it == _live.end() ? -1 : it->second->_references.load();
}

size_t HandleRegistry::size() const {
    std::lock_guard lock(_mutex);
    return _live.size();
}

void HandleRegistry::clear() {
    std::unordered_map<const void *, std::shared_ptr<HandleObject>> gone;
    {
        std::lock_guard lock(_mutex);
        // Drops objects whatever their reference count. Swapping lets their destructors run after
        // the lock is released.
        gone.swap(_live);
    }
}

} // namespace tvmcore
