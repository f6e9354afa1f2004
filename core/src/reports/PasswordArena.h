#pragma once

#include "crypto/SecureBuffer.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tvmcore {

// Many passwords in few protected blocks: one protected allocation per
// password would cost a mapping each, and an account holds thousands. All
// of them are wiped when the arena goes.
class PasswordArena {
public:
    struct Slot {
        size_t block = 0;
        size_t offset = 0;
        size_t size = 0;
    };

    // Keeps the password as UTF-8, encoded in place: no copy outside.
    Slot add(const QString &password);
    QByteArrayView view(const Slot &slot) const;

private:
    static constexpr size_t kBlockBytes = 64 * 1024;

    std::vector<SecureBuffer> _blocks;
    size_t _used = 0; // of the last block
};

} // namespace tvmcore
