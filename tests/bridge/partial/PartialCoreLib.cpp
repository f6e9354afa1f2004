// A library that answers the right tag but has none of the other exports of
// the core library: the bridge must reject it when it hands over its post
// function, naming the file it opened.
#include "corelib_abi.h"

extern "C" CORELIB_EXPORT int32_t corelib_content_hash(void) {
    return CORELIB_CONTENT_HASH;
}
