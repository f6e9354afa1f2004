// A browser export of 1,000, 10,000 or 100,000 rows imported into a new
// folder of a real account: read, mapped, stored in one transaction with its
// event log, and the search index kept current. Targets: 1 s at 10,000 rows,
// 10 s at 100,000.

#include "account/AccountCreation.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "app/CoreApplication.h"
#include "exchange/ForeignImport.h"
#include "search/AccountSearch.h"
#include "search/SearchIndex.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

namespace {

QByteArray chromeExport(int rows) {
    QByteArray csv = "name,url,username,password,note\r\n";
    for (int i = 0; i < rows; ++i)
        csv += QStringLiteral("\"Site %1, main\",https://site%1.example.com/login,user%1,"
                              "\"pa\"\"ss%1\",\"first line\r\nsecond line %1\"\r\n")
                   .arg(i)
                   .toUtf8();
    return csv;
}

void BM_ImportChromeCsv(benchmark::State &state) {
    using namespace tvmcore;
    qputenv("TVM_KDF_PROFILE", "test");
    QTemporaryDir documents;
    const auto application = CoreApplication::open(documents.path());
    std::unique_ptr<AccountSession> session = AccountCreation::signUp(
        AccountStore(application->root()),
        AccountCreation::Request{.accountName = QStringLiteral("Bench"),
                                 .password = QStringLiteral("correct horse battery staple"),
                                 .savePassword = false,
                                 .defaultFolderName = QStringLiteral("Documents"),
                                 .archiveFolderName = QStringLiteral("Archive"),
                                 .authenticatorFolderName = QStringLiteral("Authenticator"),
                                 .contactsFolderName = QStringLiteral("Contacts"),
                                 .deviceInfo = QStringLiteral("{}")});
    const int rows = int(state.range(0));
    const QString path = documents.filePath(QStringLiteral("passwords.csv"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(chromeExport(rows));
    }
    // Built before the imports, so that each one goes through the change hooks.
    const std::shared_ptr<SearchIndex> index = AccountSearch::index(*session);
    size_t expected = index->size();
    for (auto _ : state) {
        const ImportResult folder =
            ForeignImport(*session).run(ImportTarget{.format = ImportFormat::chromeCsv,
                                                     .path = path,
                                                     .folderName = QStringLiteral("Chrome")});
        benchmark::DoNotOptimize(folder);
        expected += size_t(rows);
        if (index->size() != expected)
            state.SkipWithError("the index did not follow the import");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    AccountSearch::drop(*session);
    session->signOut();
}

} // namespace

BENCHMARK(BM_ImportChromeCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The largest export a file may hold; each import lands in an account that
// already holds the earlier ones, so once per account.
BENCHMARK(BM_ImportChromeCsv)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

int main(int argc, char **argv) {
    if (sodium_init() < 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
