#include "BenchMain.h"

#include <QApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// A function's static, so that hooks given from another file's static
// initialiser never meet it unconstructed.
tvmbench::MainHooks &hooks() {
    static tvmbench::MainHooks given;
    return given;
}

} // namespace

bool tvmbench::setMainHooks(MainHooks given) {
    static bool set = false;
    if (set) {
        std::fputs("setMainHooks: the hooks are given twice\n", stderr);
        std::abort();
    }
    set = true;
    hooks() = std::move(given);
    return true;
}

int main(int argc, char **argv) {
    const tvmbench::MainHooks &run = hooks();
    if (run.beforeApplication)
        if (const std::optional<int> exitCode = run.beforeApplication(argc, argv))
            return *exitCode;
    // What a benchmark paints is measured without a display server, the
    // same on every machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("CORELIB_NATIVE_LIB_DIR"))
        qputenv("CORELIB_NATIVE_LIB_DIR", TVM_BENCH_CORE_DIR);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tvm.model.log.info=false"));
    benchmark::Initialize(&argc, argv);
    std::shared_ptr<void> scope;
    try {
        if (run.setUp)
            scope = run.setUp();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "the benchmarks' set-up failed: %s\n", failure.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    scope.reset();
    benchmark::Shutdown();
    return 0;
}
