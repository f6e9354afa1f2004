// Loading a list end to end, as the application does: the facade writes the
// call, the real core library answers it from its index on its own thread,
// the reply is posted back, decoded and handed over on the event loop.
#include "BenchAccount.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"

#include <QCoreApplication>
#include <QFuture>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <map>

namespace {

// Runs the event loop until the future settles; its value, or the throw.
template <typename T> T settled(QFuture<T> future) {
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

QTemporaryDir *documents = nullptr;
// The address of the account holding each count of secrets.
std::map<size_t, QString> addresses;

void loadDocuments(benchmark::State &state) {
    const std::shared_ptr<AccountUser> user = AccountUserImpl::create();
    const SigninResult signedIn =
        settled(user->signIn(addresses.at(size_t(state.range(0))), benchdata::kPassword));
    if (!signedIn.is<SigninResult_Success>()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    const std::vector<DocumentView> views{DocumentView_All{}};
    size_t loaded = 0;
    for (auto _ : state)
        loaded = settled(user->loadDocuments(views, std::nullopt)).size();
    state.counters["documents"] = double(loaded);
    settled(user->signOut());
}

} // namespace

int main(int argc, char **argv) {
    qputenv("TVM_KDF_PROFILE", "test");
    qputenv("CORELIB_NATIVE_LIB_DIR", TVM_CORELIB_DIR);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (sodium_init() < 0)
        return 1;
    QTemporaryDir directory;
    documents = &directory;
    try {
        // Stored before the core library opens the folder; signed out so
        // that it can sign in.
        for (const size_t count : {size_t(10000), size_t(100000)}) {
            auto session = benchdata::seededAccount(directory.path(), count);
            addresses[count] = session->account().address;
            session->signOut();
        }
        settled(CoreLib::init());
        const auto application = ApplicationImpl::create(directory.path());
        settled(application->bootup(QStringLiteral("{}")));
        benchmark::RegisterBenchmark("loadDocuments_through_bridge/all", loadDocuments)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "benchmark setup failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
