/*
 * Hands the path to the core library and returns its answer unchanged.
 */
#include "ffi/api/mime/MimeApi.h"

#include "ffi/CoreLibApi.h"

namespace tvm::mime {

QString guessMime(const QString &path) {
    return CoreLibApi::apiMimeGuessMime(path);
}

} // namespace tvm::mime
