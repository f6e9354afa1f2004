#pragma once

#include <cstddef>

namespace tvmcore {

// Random bytes for nonces and salts, drawn from the system's generator a
// block at a time: an import or a merge seals several values per record,
// and a system call per value costs more than the sealing itself. Each
// thread keeps a block of its own; every byte is handed out once and wiped
// as it goes, and a process forked from this one draws afresh, so no two
// values ever share bytes. Keys never come from here: they take their
// bytes straight from the system (SecureBuffer::random).
class RandomPool {
public:
    static void fill(void *out, size_t size);
};

} // namespace tvmcore
