#include "crypto/WipedBytes.h"

#include <sodium.h>

namespace tvmcore {

void WipedBytes::wipe(QByteArray &bytes) {
    if (bytes.isDetached() && !bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

} // namespace tvmcore
