#pragma once

#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/UInt128.h"

#include <optional>

// How far the file integrity check has got: the bytes of every readFile
// event so far, against the total size of the account's files.
class FileIntegrityProgress {
public:
    explicit FileIntegrityProgress(const UInt128 &totalSize) : _total(totalSize) {}

    // Counts the bytes of a readFile event; every other event changes nothing.
    void add(const FileIntegrityEvent &event);

    const UInt128 &bytesRead() const { return _read; }
    // The whole percentage read, rounded down, from 0 to 100; nothing while
    // the total is 0, when there is nothing to measure against.
    std::optional<int> percent() const;

private:
    UInt128 _total;
    UInt128 _read;
};
