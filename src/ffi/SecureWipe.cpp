/*
 * Zeroes memory with the platform's own call, or else with a byte loop.
 */
#include "ffi/SecureWipe.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

void SecureWipe::bytes(void *data, size_t size) {
    if (!data || size == 0)
        return;
#if defined(_WIN32)
    SecureZeroMemory(data, size);
#elif defined(__GLIBC__)
    explicit_bzero(data, size);
#else
    // Volatile forces each write to happen.
    volatile unsigned char *p = static_cast<volatile unsigned char *>(data);
    while (size--)
        *p++ = 0;
#endif
}

void SecureWipe::array(QByteArray &bytes) {
    // Must be tested before data(), which would detach a shared array.
    if (bytes.isDetached() && !bytes.isEmpty())
        SecureWipe::bytes(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}
