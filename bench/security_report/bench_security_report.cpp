// The security report page over a recording account whose report holds
// 10,000 rows: from the core library's answer to the painted list, and a
// "Show all" toggle over the kept rows.
#include "FakePreferenceStore.h"
#include "fakes/FakeAccountUser.h"

#include "BenchMain.h"
#include "l10n/AppLocalizationsScope.h"

#include "model/AutoLock.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "model/user/UserName.h"
#include "model/user/UserServices.h"
#include "settings/security/SecurityReportList.h"
#include "settings/security/SecurityReportListModel.h"
#include "settings/security/SecurityReportLoader.h"
#include "settings/security/SecurityReportView.h"

#include <QApplication>
#include <QPromise>

#include <benchmark/benchmark.h>

namespace {

constexpr int reportRows = 10'000;

struct Account {
    FakePreferenceStore store;
    AccountPreferences preferences{store};
    AutoLock lock{preferences};
    UserPreferences userPreferences{preferences, lock};
    std::shared_ptr<FakeAccountUser> account = std::make_shared<FakeAccountUser>();
    Summary folder;
    std::unique_ptr<User> user;

    Account() {
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Documents");
        folder.flags = 1;
        UserServices services;
        services.preferences = &userPreferences;
        user = std::make_unique<User>(
            account, TrustedDevice{}, std::make_unique<UserFolders>(QList{folder}),
            std::make_unique<UserName>(AccountInfo{QStringLiteral("0xb0b"), QStringLiteral("Bob")}),
            services);
    }
};

// Every score in turn, every seventh password breached.
std::vector<SecReportRow> report(const QUuid &folderId) {
    std::vector<SecReportRow> rows;
    rows.reserve(reportRows);
    for (int i = 0; i < reportRows; ++i) {
        SecReportRow row;
        row.document.folderId = folderId;
        row.document.secretId = QUuid::createUuid();
        row.document.meta.label = QStringLiteral("Secret %1").arg(i, 5, 10, QLatin1Char('0'));
        row.score = uint8_t(i % 5);
        row.breached = i % 7 == 0;
        if (i % 3 == 0)
            row.fieldId = QStringLiteral("field-%1").arg(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// From the settled answer to the painted first screen of rows.
void showTenThousandRows(benchmark::State &state) {
    Account account;
    const std::vector<SecReportRow> rows = report(account.folder.id);
    for (auto _ : state) {
        state.PauseTiming();
        auto pending = account.account->hold<SecurityReportResult>("buildSecurityReport");
        auto view = std::make_unique<SecurityReportView>(*account.user);
        view->resize(1200, 900);
        view->show();
        QApplication::processEvents();
        // The answer as the bridge hands it over: made before the clock.
        SecurityReportResult answer{.rows = rows};
        state.ResumeTiming();

        pending->addResult(std::move(answer));
        pending->finish();
        while (!view->loader()->rows())
            QApplication::processEvents();
        view->repaint();

        state.PauseTiming();
        if (view->loader()->list()->reportModel()->rowCount() == 0)
            state.SkipWithError("nothing listed");
        view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(showTenThousandRows)->Unit(benchmark::kMillisecond);

// "Show all" on and off over the kept rows: filter, model and paint.
void toggleShowAll(benchmark::State &state) {
    Account account;
    account.account->answer("buildSecurityReport",
                            SecurityReportResult{.rows = report(account.folder.id)});
    SecurityReportView view(*account.user);
    view.resize(1200, 900);
    view.show();
    while (!view.loader()->rows())
        QApplication::processEvents();
    bool showAll = false;
    for (auto _ : state) {
        showAll = !showAll;
        view.loader()->setShowAll(showAll);
        view.repaint();
    }
    state.counters["rows listed"] =
        benchmark::Counter(double(view.loader()->list()->reportModel()->rowCount()));
}
BENCHMARK(toggleShowAll)->Unit(benchmark::kMillisecond);

// The page's texts come from the English catalogue, loaded for the run.
[[maybe_unused]] const bool hooked = tvmbench::setMainHooks({
    .beforeApplication = {},
    .setUp = [] { return std::make_shared<AppLocalizationsScope>(QStringLiteral("en"), nullptr); },
});

} // namespace
