// A location change inside the account shell, routed and painted, a resize
// of the window across the large width, and the sign-in to the painted list,
// with an account of 10,000 secrets.
#include "AppModelFixture.h"
#include "BenchAccount.h"
#include "BenchMain.h"
#include "TaskProbe.h"

#include "ffi/CoreLib.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "navigation/SecretRoute.h"
#include "shell/RouterConfig.h"
#include "vault/lists/DocumentsList.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <map>
#include <optional>
#include <stdexcept>

#include <benchmark/benchmark.h>
#include <sodium.h>

namespace {

QCoro::Task<void> initialiseBridge() {
    QFuture<void> ready = CoreLib::init();
    co_await ready;
}

constexpr size_t secretCount = 10000;
constexpr size_t largeCount = 100000;

// The documents folder with the seeded accounts, made before the core
// library opens it: the shell's account and a person's vault of each size.
QTemporaryDir *documents = nullptr;
QString seededAddress;
std::map<size_t, QString> vaults;

struct SignedIn {
    tvmtest::AppModelFixture fixture{tvmtest::AppModelFixture::Store::core,
                                     documents->filePath(QStringLiteral("documents"))};
    std::unique_ptr<RouterConfig> config;
    std::unique_ptr<AppModelScope> scope;
    QString viewed;

    SignedIn() {
        tvmtest::finish(fixture.model->prepare());
        tvmtest::finish(fixture.model->signIn(seededAddress, benchdata::kPassword, false));
        const Summary folder = fixture.model->user()->folders().findDefaultSummary();
        viewed = QStringLiteral("/all-secrets/view/") + SecretRoute::idText(folder.id) +
                 QStringLiteral("/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        config = std::make_unique<RouterConfig>(*fixture.model);
        scope = std::make_unique<AppModelScope>(fixture.model.get());
        scope->setChild(config->buildNavigator(scope.get()));
        scope->resize(1200, 800);
        scope->show();
        QApplication::processEvents();
    }
    ~SignedIn() {
        scope.reset();
        config.reset();
    }

    void settle() {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Signed out again before the process ends, so no core stream outlives it.
std::unique_ptr<SignedIn> shared;

SignedIn &signedIn() {
    if (!shared)
        shared = std::make_unique<SignedIn>();
    return *shared;
}

// From the list to a viewed secret and back, each painted.
void locationChangeInsideTheShell(benchmark::State &state) {
    SignedIn &s = signedIn();
    const QString pages[] = {s.viewed, QStringLiteral("/all-secrets")};
    int next = 0;
    for (auto _ : state) {
        s.config->router().go(pages[next]);
        s.config->router().flush();
        s.settle();
        benchmark::DoNotOptimize(s.scope->grab());
        next = 1 - next;
    }
    // What the drawer counts, to show the account is the seeded one.
    double secrets = 0;
    for (const VaultCount &vault : s.fixture.model->user()->documentCount().vaults)
        secrets += double(vault.count);
    state.counters["secrets"] = secrets;
}
BENCHMARK(locationChangeInsideTheShell)->Unit(benchmark::kMillisecond);

// A viewed secret while the window crosses 1200, laid out and painted.
void resizeAcrossTheLargeWidth(benchmark::State &state) {
    SignedIn &s = signedIn();
    s.config->router().go(s.viewed);
    s.config->router().flush();
    s.settle();
    const int widths[] = {1199, 1200};
    int next = 0;
    for (auto _ : state) {
        s.scope->resize(widths[next], 800);
        s.settle();
        benchmark::DoNotOptimize(s.scope->grab());
        next = 1 - next;
    }
}
BENCHMARK(resizeAcrossTheLargeWidth)->Unit(benchmark::kMillisecond);

// Signed out, then the account's password to the all-secrets list painted
// with every row loaded (the key derivation is the test profile's), on a
// vault of 10,000 or 100,000 secrets; the peak resident memory of the
// process with the list shown.
void signInToThePaintedList(benchmark::State &state) {
    SignedIn &s = signedIn();
    const QString address = vaults[size_t(state.range(0))];
    if (address.isEmpty()) {
        state.SkipWithError("the vault was not seeded");
        return;
    }
    AppModel &model = *s.fixture.model;
    // The list is shown once its page has stopped loading and has rows.
    const auto listShown = [&s]() -> DocumentsList * {
        for (QWidget *loading : s.scope->findChildren<QWidget *>(QStringLiteral("list:loading")))
            if (loading->isVisibleTo(s.scope.get()))
                return nullptr;
        for (DocumentsList *list : s.scope->findChildren<DocumentsList *>())
            if (list->isVisibleTo(s.scope.get()) && list->model() && list->model()->rowCount() > 0)
                return list;
        return nullptr;
    };
    int rows = 0;
    // How much of it the sign-in itself takes, before the list is asked for.
    double signedInMs = 0;
    int measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tvmtest::finish(model.signOut(false));
        s.config->router().go(QStringLiteral("/"));
        s.config->router().flush();
        s.settle();
        state.ResumeTiming();
        QElapsedTimer phase;
        phase.start();
        // Waited for in the event loop, woken by each reply as the
        // application is, not polled.
        const auto signingIn = tvmtest::probe(model.signIn(address, benchdata::kPassword, false));
        while (!signingIn->done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (signingIn->failed()) {
            state.SkipWithError("the sign-in failed");
            break;
        }
        const qint64 signedInAt = phase.elapsed();
        s.config->router().go(QStringLiteral("/all-secrets"));
        s.config->router().flush();
        QElapsedTimer waited;
        waited.start();
        DocumentsList *list = nullptr;
        while (!(list = listShown()) && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            s.settle();
        }
        if (!list) {
            state.SkipWithError("the list did not show every secret");
            break;
        }
        benchmark::DoNotOptimize(s.scope->grab());
        signedInMs += double(signedInAt);
        ++measured;
        rows = list->model()->rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["signed in ms"] = measured > 0 ? signedInMs / measured : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak resident MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(signInToThePaintedList)
    ->Arg(int64_t(secretCount))
    ->Arg(int64_t(largeCount))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// What lives for the whole run: the catalogue, and the documents folder
// with the seeded accounts, made before the core library opens it.
struct Run {
    std::optional<AppLocalizationsScope> catalogue;
    QTemporaryDir directory;

    Run() {
        PackageData::instance().initialize(tvmtest::testPackage());
        catalogue.emplace(QStringLiteral("en"), nullptr);
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium did not start");
        documents = &directory;
        {
            auto session = benchdata::seededAccount(directory.filePath(QStringLiteral("documents")),
                                                    secretCount);
            seededAddress = session->account().address;
            session->signOut();
        }
        for (const size_t count : {secretCount, largeCount})
            vaults[count] =
                benchdata::seedElsewhere(directory.filePath(QStringLiteral("documents")), count);
        tvmtest::finish(initialiseBridge());
    }
    ~Run() {
        shared.reset();
        documents = nullptr;
    }
};

[[maybe_unused]] const bool hooked = tvmbench::setMainHooks({
    .beforeApplication = [](int argc, char **argv) -> std::optional<int> {
        return benchdata::seedMainOrTestKeys(argc, argv);
    },
    .setUp = [] { return std::make_shared<Run>(); },
});

} // namespace
