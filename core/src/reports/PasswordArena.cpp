#include "reports/PasswordArena.h"

#include <QStringEncoder>

#include <algorithm>

namespace tvmcore {

PasswordArena::Slot PasswordArena::add(const QString &password) {
    // Encoded straight into the block: at most three bytes per UTF-16 unit.
    const size_t room = size_t(password.size()) * 3;
    if (_blocks.empty() || _used + room > _blocks.back().size()) {
        _blocks.emplace_back(std::max(kBlockBytes, room));
        _used = 0;
    }
    SecureBuffer &block = _blocks.back();
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    char *start = reinterpret_cast<char *>(block.data() + _used);
    char *end = toUtf8.appendToBuffer(start, password);
    const Slot slot{.block = _blocks.size() - 1, .offset = _used, .size = size_t(end - start)};
    _used += slot.size;
    return slot;
}

QByteArrayView PasswordArena::view(const Slot &slot) const {
    return _blocks[slot.block].view().sliced(qsizetype(slot.offset), qsizetype(slot.size));
}

} // namespace tvmcore
