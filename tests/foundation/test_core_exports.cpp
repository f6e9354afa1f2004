// The built core library loads by name and answers the interface's tag.
#include "corelib_abi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstdlib>
#include <string>

TEST(CoreExports, LoadsAndAnswersTheContentHash) {
    const char *dir = std::getenv("CORELIB_NATIVE_LIB_DIR");
    // Stops the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(dir, nullptr);
    const std::string path = std::string(dir) + "/libtvm_bindings.so";
    // RTLD_NOW resolves the library's function references while loading, so a missing dependency
    // fails here and not at a later call.
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto hash = reinterpret_cast<int32_t (*)()>(dlsym(lib, "corelib_content_hash"));
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash(), 1760118569);
    // These symbols are only looked up, not called. EXPECT lets the loop go on, so one run names
    // each missing export.
    for (const char *name :
         {"corelib_store_post_message", "corelib_init_host_api", "corelib_buffer_new",
          "corelib_buffer_resize", "corelib_dispatch_async", "corelib_dispatch_sync",
          "corelib_free_sync_reply", "corelib_shutdown", "tolvenmarrisca_handle_retain_AccountUser",
          "tolvenmarrisca_handle_release_AccountUser", "tolvenmarrisca_handle_retain_PairingAccept",
          "tolvenmarrisca_handle_release_PairingAccept", "tolvenmarrisca_handle_retain_Application",
          "tolvenmarrisca_handle_release_Application"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}
