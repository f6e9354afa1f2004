#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretType.h"

#include <functional>
#include <optional>

namespace tvmcore {

// Rules about a secret's content that storing it relies on.
class SecretContent {
public:
    // The type whose content variant this is.
    static SecretType typeOf(const Secret &secret);

    // Every file of the secret: its own when it is a file secret, then those
    // of its custom fields, depth first.
    static void forEachFile(Secret &secret, const std::function<void(Secret_File &)> &visit);
    static void forEachFile(const Secret &secret,
                            const std::function<void(const Secret_File &)> &visit);

    // A file the person has just chosen: it has a path and no checksum yet
    // (none, or the 32 zero bytes of a new file secret).
    static bool isNewFile(const Secret_File &file);
    // An attachment before a file is chosen: it names no stored file.
    static bool isEmptyAttachment(const Secret_File &file);

    // Custom fields carry the core library's identifier; a row that has
    // none (a new or renamed field) gets one.
    static void identifyRows(Secret &secret);
};

} // namespace tvmcore
