#include "ffi/api/types/FileIntegrityProgress.h"

#include "ffi/api/types/WholePercent.h"

void FileIntegrityProgress::add(const FileIntegrityEvent &event) {
    const auto *read = event.as<FileIntegrityEvent_ReadFile>();
    if (!read)
        return;
    const uint64_t low = _read.low() + read->field1;
    const uint64_t high = _read.high() + (low < _read.low() ? 1 : 0);
    // A sum past 2^128 - 1 stays there rather than wrap to a small number.
    _read = high < _read.high() ? UInt128::max() : UInt128(high, low);
}

std::optional<int> FileIntegrityProgress::percent() const {
    return tvm::wholePercent(_read, _total);
}
