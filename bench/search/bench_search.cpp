// One keystroke in the search bar until the search page shows the new
// results, painted: over a real account of 10,000 logins, through the real
// bridge and core library, with the KDF of the test profile.
#include "AppModelFixture.h"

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
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>

#include <random>

#include <benchmark/benchmark.h>

namespace {

constexpr int secretCount = 10'000;

QCoro::Task<void> initialiseBridge() {
    QFuture<void> ready = CoreLib::init();
    co_await ready;
}

QCoro::Task<Summary> importLogins(User &user, QString path) {
    QFuture<Summary> reply = user.account().importFile(
        ImportTarget{ImportFormat::chromeCsv, path, QStringLiteral("Imported")});
    Summary folder = co_await reply;
    co_return folder;
}

// Labels of one to three words and a number, the same on every run.
QByteArray loginsCsv() {
    static const char *words[] = {
        "acme",   "mail",   "bank",   "github", "router", "office", "travel", "shop",
        "cloud",  "server", "family", "school", "doctor", "phone",  "wifi",   "backup",
        "laptop", "work",   "home",   "garden", "music",  "video",  "forum",  "news",
        "energy", "water",  "tax",    "hotel",  "rental", "gym",    "camera", "wallet",
        "market", "design", "photo",  "domain", "vpn",    "chat",   "notes",  "license"};
    std::mt19937 random(20261214u);
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> three(1, 3);
    std::uniform_int_distribution<int> number(0, 9999);
    QByteArray csv("name,url,username,password,note\n");
    for (int i = 0; i < secretCount; ++i) {
        QByteArray label;
        for (int n = three(random); n > 0; --n)
            label += QByteArray(words[word(random)]) + ' ';
        label += QByteArray::number(number(random));
        csv += label + ",https://example.com/,user" + QByteArray::number(i) + ",pw" +
               QByteArray::number(number(random)) + ",\n";
    }
    return csv;
}

struct SignedIn {
    tvmtest::AppModelFixture fixture;
    std::unique_ptr<RouterConfig> config;
    std::unique_ptr<AppModelScope> scope;
    User *user = nullptr;

    SignedIn() {
        tvmtest::finish(fixture.model->prepare());
        tvmtest::finish(fixture.model->signUp(
            QStringLiteral("Bench"), QStringLiteral("correct horse battery staple"), false));
        user = fixture.model->user();
        const QString path = fixture.folder.filePath(QStringLiteral("logins.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(loginsCsv()) < 0)
            throw std::runtime_error("cannot write the logins file");
        file.close();
        tvmtest::finish(importLogins(*user, path), 600'000);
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

std::unique_ptr<SignedIn> shared;

SignedIn &signedIn() {
    if (!shared)
        shared = std::make_unique<SignedIn>();
    return *shared;
}

// range 0: one more letter of a word ("ba" to "ban"); 1: the first letter.
void keystrokeToRepaintedResults(benchmark::State &state) {
    SignedIn &s = signedIn();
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
    qsizetype rows = 0;
    for (auto _ : state) {
        s.typeAndWait(field, firstLetter ? Qt::Key_B : Qt::Key_N);
        state.PauseTiming();
        rows = s.results().results() ? s.results().results()->size() : 0;
        if (firstLetter) {
            field->clear();
            QApplication::processEvents();
        } else {
            s.typeAndWait(field, Qt::Key_Backspace);
        }
        state.ResumeTiming();
    }
    state.counters["result rows"] = double(rows);
    DocumentsList *list = s.scope->findChild<DocumentsList *>(QStringLiteral("list:documents"));
    state.counters["rows shown"] = list ? double(list->documents()->rowCount()) : 0;
}
BENCHMARK(keystrokeToRepaintedResults)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("firstLetter")
    ->Unit(benchmark::kMillisecond);

// The same searches alone: the core library's index through the bridge, the
// answer decoded into rows, nothing shown. The difference to the keystroke
// is the bar, the list page built anew and the paint.
void searchAlone(benchmark::State &state) {
    SignedIn &s = signedIn();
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
BENCHMARK(searchAlone)->Arg(0)->Arg(1)->ArgName("firstLetter")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TVM_KDF_PROFILE", "test");
    qputenv("CORELIB_NATIVE_LIB_DIR", TVM_CORELIB_DIR);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tvm.model.log.info=false"));
    PackageData::instance().initialize(tvmtest::testPackage());
    AppLocalizationsScope catalogue(QStringLiteral("en"), nullptr);
    tvmtest::finish(initialiseBridge());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    shared.reset();
    benchmark::Shutdown();
    return 0;
}
