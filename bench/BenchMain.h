#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace tvmbench {

// The one main() of the GUI benchmarks (BenchMain.cpp). It makes the
// application on the offscreen platform with the model's info log off (its
// cost is never what a benchmark measures), runs the registered benchmarks
// and shuts down. A benchmark that needs more around them gives its hooks
// once, from a file-scope initialiser:
//
//     [[maybe_unused]] const bool hooked = tvmbench::setMainHooks({.setUp = ...});
struct MainHooks {
    // Before the application exists: environment variables, or a mode of the
    // executable that does its own work instead of benchmarking (a child
    // process that seeds a vault) and answers its exit code.
    std::function<std::optional<int>(int argc, char **argv)> beforeApplication;
    // With the application made, before the benchmarks: what lives for the
    // whole run, released after the benchmarks while the application still
    // exists. An exception ends the run with its message.
    std::function<std::shared_ptr<void>()> setUp;
};

// Keeps the hooks for main(); an executable gives them at most once.
bool setMainHooks(MainHooks hooks);

} // namespace tvmbench
