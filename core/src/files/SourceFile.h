#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace tvmcore {

// The file a person chose to store, open for reading. Only a regular file
// is accepted: a folder, a pipe, a socket or a device is refused before it
// is read (a pipe would block, a device could be endless or act on being
// opened). Links are followed, as the person's file dialog does. Failures
// throw FileError.
class SourceFile {
public:
    explicit SourceFile(const QString &path);
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    // The size when it was opened; the file may still change while read.
    uint64_t size() const { return _size; }

    // Fills `buffer` as far as the file goes; fewer bytes than asked only
    // at its end.
    size_t read(uint8_t *buffer, size_t capacity);

private:
    int _fd = -1;
    uint64_t _size = 0;
};

} // namespace tvmcore
