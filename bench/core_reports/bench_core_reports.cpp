// The security report over 10,000 logins (a third with 20-24 random
// characters, breach check off), the account check over 10,000 secrets and
// the file check over 1 GiB of stored files. Run it under `taskset -c 0,1`
// to measure on two cores.
#include "BenchAccount.h"

#include "account/CoreAccount.h"
#include "dispatch/StreamSink.h"
#include "exec/WorkerPool.h"
#include "files/FileStore.h"
#include "files/SourceFile.h"
#include "reports/AccountIntegrityCheck.h"
#include "reports/BreachSource.h"
#include "reports/FileIntegrityCheck.h"
#include "reports/SecurityReport.h"
#include "runtime/HostLink.h"
#include "secrets/SecretRecord.h"
#include "secrets/SecretStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace tvmcore;

// Events go nowhere; the host always takes them.
bool discard(int64_t, const CoreLibMessage *) {
    return true;
}

const HostLink &host() {
    static HostLink link;
    static const bool ready = (link.setPost(&discard), true);
    (void)ready;
    return link;
}

QString passwordFor(size_t i, std::mt19937 &random) {
    static const QString alphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&*+-=?@");
    const QStringList &words = benchdata::vocabulary();
    switch (i % 3) {
    case 0: { // 20-24 random characters
        std::uniform_int_distribution<int> length(20, 24);
        std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
        QString out;
        for (int n = length(random); n > 0; --n)
            out += alphabet.at(pick(random));
        return out;
    }
    case 1: // a word with digits
        return words.at(int(i % size_t(words.size()))) + QString::number(1000 + i % 9000);
    default: // two words and a symbol
        return words.at(int(i % size_t(words.size()))) + QStringLiteral("-") +
               words.at(int((i / 7) % size_t(words.size()))) + QStringLiteral("!");
    }
}

// An account holding `count` logins in its first folder.
struct LoginAccount {
    QTemporaryDir documents;
    std::unique_ptr<AccountSession> session;

    explicit LoginAccount(size_t count) {
        session = benchdata::seededAccount(documents.path(), 0);
        const Summary folder = session->folders().front();
        const auto db = session->database();
        SecretStore store(*db, *session->keyring());
        std::mt19937 random(7u);
        AccountDatabase::Transaction transaction(*db);
        for (size_t i = 0; i < count; ++i) {
            const SecretMeta meta{.kind = SecretType::account,
                                  .label = QStringLiteral("Site %1").arg(i),
                                  .lastUpdated = QStringLiteral("2026-01-01T00:00:00Z")};
            const Secret login =
                Secret_Account{.account = QStringLiteral("user%1").arg(i),
                               .password = passwordFor(i, random),
                               .url = QStringLiteral("https://site%1.example").arg(i)};
            store.insert(folder.id, QUuid::createUuid(), SecretStore::encodeMeta(meta).view(),
                         SecretRecord{.secret = login}.encode().view());
        }
        transaction.commit();
    }
};

// CPU seconds of every thread of the process: the report's whole work,
// whichever threads did it.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void securityReport(benchmark::State &state) {
    static LoginAccount account(10000);
    // The caller's thread judges too: helpers = cores - 1.
    WorkerPool pool(std::max(1u, std::thread::hardware_concurrency()));
    const BreachSource off(std::nullopt);
    size_t rows = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        const SecurityReport report = SecurityReport::build(*account.session, pool, off);
        cpu += processCpuSeconds() - before;
        rows = report.rows().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["all_threads_cpu_s"] = cpu / double(state.iterations());
}

void accountCheck(benchmark::State &state) {
    static QTemporaryDir documents;
    static std::unique_ptr<AccountSession> session =
        benchdata::seededAccount(documents.path(), 10000);
    uint64_t calls = 0;
    for (auto _ : state) {
        StreamSink sink(host(), 1, 119);
        AccountIntegrityCheck(*session, sink).run();
        ++calls;
    }
    benchmark::DoNotOptimize(calls);
}

// 16 files of 64 MiB stored as the secrets code stores them.
std::shared_ptr<CoreAccount> fileAccount(WorkerPool &pool, QTemporaryDir &documents) {
    std::unique_ptr<AccountSession> session = benchdata::seededAccount(documents.path(), 0);
    const Summary folder = session->folders().front();
    const FileStore files(session->directory());
    const QString source = documents.filePath(QStringLiteral("source.bin"));
    {
        QFile out(source);
        out.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        randombytes_buf(block.data(), size_t(block.size()));
        for (int i = 0; i < 64; ++i)
            out.write(block);
    }
    const auto db = session->database();
    SecretStore store(*db, *session->keyring());
    for (int i = 0; i < 16; ++i) {
        const QUuid id = QUuid::createUuid();
        SecureBuffer key = FileCipher::newKey();
        SourceFile input(source);
        FileStore::Incoming sealed = files.encrypt(input, key);
        SecretRecord record{.secret =
                                Secret_File{.name = QStringLiteral("f%1.bin").arg(i),
                                            .mime = QStringLiteral("application/octet-stream"),
                                            .checksum = sealed.checksum(),
                                            .size = sealed.size()}};
        record.fileKeys.emplace(sealed.name(), std::move(key));
        const SecretMeta meta{.kind = SecretType::file, .label = QStringLiteral("F%1").arg(i)};
        AccountDatabase::Transaction transaction(*db);
        store.insert(folder.id, id, SecretStore::encodeMeta(meta).view(), record.encode().view());
        transaction.commit();
        files.place(sealed, folder.id, id);
    }
    QFile::remove(source);
    auto account = std::make_shared<CoreAccount>(pool);
    account->adopt(std::move(session));
    return account;
}

void fileCheck(benchmark::State &state) {
    static WorkerPool pool(2);
    static QTemporaryDir documents;
    static std::shared_ptr<CoreAccount> account = fileAccount(pool, documents);
    for (auto _ : state) {
        StreamSink sink(host(), 1, 120);
        FileIntegrityCheck(*account, sink).run();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 16 * 64 * 1024 * 1024);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("TVM_KDF_PROFILE", "test");
    if (sodium_init() < 0)
        return 1;
    benchmark::RegisterBenchmark("security_report/10000_logins", securityReport)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("account_check/10000_secrets", accountCheck)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("file_check/1_GiB", fileCheck)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
