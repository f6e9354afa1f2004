#include "reports/PasswordArena.h"

#include <cstring>

namespace tvmcore {

PasswordArena::Slot PasswordArena::add(const QString &password) {
    const SecureBuffer text = SecureBuffer::fromText(password);
    if (_blocks.empty() || _used + text.size() > _blocks.back().size()) {
        _blocks.emplace_back(std::max(kBlockBytes, text.size()));
        _used = 0;
    }
    SecureBuffer &block = _blocks.back();
    if (!text.isEmpty())
        std::memcpy(block.data() + _used, text.data(), text.size());
    const Slot slot{.block = _blocks.size() - 1, .offset = _used, .size = text.size()};
    _used += text.size();
    return slot;
}

QByteArrayView PasswordArena::view(const Slot &slot) const {
    return _blocks[slot.block].view().sliced(qsizetype(slot.offset), qsizetype(slot.size));
}

} // namespace tvmcore
