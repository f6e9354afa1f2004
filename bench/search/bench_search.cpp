// One keystroke in the search bar until the search page shows the new
// results, painted: over a seeded vault of 10,000 and of 100,000 secrets,
// through the real bridge and core library, with the KDF of the test
// profile.
#include "AppModelFixture.h"
#include "BenchAccount.h"
#include "BenchMain.h"

#include "ffi/CoreLib.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "shell/RouterConfig.h"
#include "vault/lists/DocumentsList.h"
#include "vault/search/SearchAppBar.h"
#include "vault/search/SearchQueryInput.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <map>
#include <optional>

#include <benchmark/benchmark.h>

namespace {

// The documents folder with a seeded vault of each size, made before the
// core library opens it.
QTemporaryDir *documents = nullptr;
std::map<size_t, QString> vaults;

QCoro::Task<void> initialiseBridge() {
    QFuture<void> ready = CoreLib::init();
    co_await ready;
}

struct SignedIn {
    tvmtest::AppModelFixture fixture{tvmtest::AppModelFixture::Store::core,
                                     documents->filePath(QStringLiteral("documents"))};
    std::unique_ptr<RouterConfig> config;
    std::unique_ptr<AppModelScope> scope;
    User *user = nullptr;
    size_t count = 0;

    explicit SignedIn(size_t secrets) : count(secrets) {
        tvmtest::finish(fixture.model->prepare());
        tvmtest::finish(fixture.model->signIn(vaults[secrets], benchdata::kPassword, false));
        user = fixture.model->user();
        config = std::make_unique<RouterConfig>(*fixture.model);
        scope = std::make_unique<AppModelScope>(fixture.model.get());
        scope->setChild(config->buildNavigator(scope.get()));
        scope->resize(1200, 800);
        scope->show();
        config->router().go(QStringLiteral("/search"));
        config->router().flush();
        QTest::qWait(50);
    }
    ~SignedIn() {
        scope.reset();
        config.reset();
    }

    // Runs the event loop until the shown list has laid out all its rows,
    // as it has by the time a person types the next key: the rows are
    // measured in batches on timer events, and a batch left over from the
    // list before is no work of the keystroke measured. Settled once no
    // timer has reached the list for 50 ms.
    void settle() {
        struct TimerWatch : QObject {
            QElapsedTimer quiet;
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::Timer)
                    quiet.restart();
                return false;
            }
        } watch;
        watch.quiet.start();
        QPointer<QListView> list;
        for (int round = 0; round < 1000; ++round) {
            // Found again each round: clearing builds the list page anew.
            QListView *shown = scope->findChild<QListView *>(QStringLiteral("list:documents"));
            if (shown != list) {
                if (list)
                    list->removeEventFilter(&watch);
                list = shown;
                if (list)
                    list->installEventFilter(&watch);
                watch.quiet.restart();
            }
            QTest::qWait(5);
            if (watch.quiet.elapsed() >= 50)
                break;
        }
        if (list)
            list->removeEventFilter(&watch);
    }

    SearchAppBar *bar() const { return scope->findChild<SearchAppBar *>(); }
    SearchResults &results() const { return user->documents().search().search().results(); }

    // Types the key and runs the event loop until the answer is applied
    // and the window has painted it.
    void typeAndWait(QLineEdit *field, Qt::Key key) {
        bool applied = false;
        const QMetaObject::Connection seen =
            QObject::connect(&results(), &Notifier::changed, [&applied] { applied = true; });
        QTest::keyClick(field, key, Qt::NoModifier);
        while (!applied)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(seen);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scope->repaint();
    }
};

// Signed out again before the next size and before the process ends, so no
// core stream outlives it.
std::unique_ptr<SignedIn> shared;

SignedIn &signedIn(size_t secrets) {
    if (shared && shared->count != secrets) {
        tvmtest::finish(shared->fixture.model->signOut(false));
        shared.reset();
    }
    if (!shared)
        shared = std::make_unique<SignedIn>(secrets);
    return *shared;
}

template <typename B> void sizes(B *bench) {
    bench->ArgsProduct({{0, 1}, {10'000, 100'000}})
        ->ArgNames({"firstLetter", "secrets"})
        ->Unit(benchmark::kMillisecond);
}

// range 0: one more letter of a word ("ba" to "ban"); 1: the first letter.
void keystrokeToRepaintedResults(benchmark::State &state) {
    SignedIn &s = signedIn(size_t(state.range(1)));
    SearchAppBar *bar = s.bar();
    if (!bar) {
        state.SkipWithError("the search bar is not shown");
        return;
    }
    QLineEdit *field = bar->queryInput()->field();
    const bool firstLetter = state.range(0) != 0;
    field->clear();
    if (!firstLetter) {
        s.typeAndWait(field, Qt::Key_B);
        s.typeAndWait(field, Qt::Key_A);
    }
    s.settle();
    qsizetype rows = 0;
    for (auto _ : state) {
        s.typeAndWait(field, firstLetter ? Qt::Key_B : Qt::Key_N);
        state.PauseTiming();
        rows = s.results().results() ? s.results().results()->size() : 0;
        if (firstLetter) {
            field->clear();
            s.settle();
        } else {
            s.typeAndWait(field, Qt::Key_Backspace);
            s.settle();
        }
        state.ResumeTiming();
    }
    state.counters["result rows"] = double(rows);
    DocumentsList *list = s.scope->findChild<DocumentsList *>(QStringLiteral("list:documents"));
    state.counters["rows shown"] = list ? double(list->documents()->rowCount()) : 0;
}
BENCHMARK(keystrokeToRepaintedResults)->Apply(sizes);

// The same searches alone: the core library's index through the bridge, the
// answer decoded into rows, nothing shown. The difference to the keystroke
// is the bar, the list page built anew and the paint.
void searchAlone(benchmark::State &state) {
    SignedIn &s = signedIn(size_t(state.range(1)));
    const QString text = state.range(0) != 0 ? QStringLiteral("b") : QStringLiteral("ban");
    qsizetype rows = 0;
    for (auto _ : state) {
        // Waits on the event loop itself, as the bar's search does.
        const auto found =
            tvmtest::probe(s.user->documents().querySearchIndex(*s.user, text, QueryFilter{}));
        while (!found->done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        rows = found->value ? found->value->size() : 0;
    }
    state.counters["result rows"] = double(rows);
}
BENCHMARK(searchAlone)->Apply(sizes);

// What lives for the whole run: the catalogue, and the documents folder
// with a seeded vault of each size, made before the core library opens it.
struct Run {
    std::optional<AppLocalizationsScope> catalogue;
    QTemporaryDir directory;

    Run() {
        PackageData::instance().initialize(tvmtest::testPackage());
        catalogue.emplace(QStringLiteral("en"), nullptr);
        documents = &directory;
        for (const size_t count : {size_t(10'000), size_t(100'000)})
            vaults[count] =
                benchdata::seedElsewhere(directory.filePath(QStringLiteral("documents")), count);
        tvmtest::finish(initialiseBridge());
    }
    ~Run() {
        if (shared)
            tvmtest::finish(shared->fixture.model->signOut(false));
        shared.reset();
        documents = nullptr;
    }
};

[[maybe_unused]] const bool hooked = tvmbench::setMainHooks({
    .beforeApplication = [](int argc, char **argv) -> std::optional<int> {
        const std::optional<int> seeded = benchdata::seedMainOrTestKeys(argc, argv);
        qputenv("CORELIB_NATIVE_LIB_DIR", TVM_CORELIB_DIR);
        return seeded;
    },
    .setUp = [] { return std::make_shared<Run>(); },
});

} // namespace
