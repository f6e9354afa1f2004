#pragma once

#include <QByteArray>

#include <cstddef>

// Zeroes memory that held argument or reply bytes (passwords, decrypted
// secrets) in a way the compiler may not leave out as a dead store.
class SecureWipe {
public:
    static void bytes(void *data, size_t size);
    // Zeroes the array when nobody else shares it, then empties it. Writing
    // to a shared array would copy it first and leave the original alone;
    // the last holder wipes.
    static void array(QByteArray &bytes);
};
