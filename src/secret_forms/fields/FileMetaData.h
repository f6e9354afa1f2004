#pragma once

#include "ffi/api/types/Secret.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The facts of a stored file that the file menus and dialogs show.
struct FileMetaData {
    QString name;
    QString mime;
    uint64_t size = 0;
    QByteArray checksum;

    static FileMetaData fromFile(const Secret_File &file);

    // Exactly one of the seven image types the preview offers (compared
    // case-sensitively: "IMAGE/PNG" is not one of them).
    bool isSupportedImageType() const;
    // The checksum in lower-case hexadecimal, two digits per byte.
    QString checksumHex() const;
};
