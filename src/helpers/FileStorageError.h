#pragma once

#include <QString>

#include <stdexcept>

// A file that could not be written or a path that could not be resolved; the
// text is a sentence for people and names no file contents.
class FileStorageError : public std::runtime_error {
public:
    explicit FileStorageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
