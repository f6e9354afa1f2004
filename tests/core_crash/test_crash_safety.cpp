// Crash safety: the device program is killed with SIGKILL at random moments
// while it creates secrets (some with files), changes the password, pushes
// to and pulls from a directory server, takes keys another device renewed
// with its own changes waiting to go out; each time the account is opened in
// a fresh process and must hold every secret the killed one acknowledged,
// byte for byte, pass the account and file checks, open with exactly one of
// the old and new password, and finish with a later sync what a killed one
// left. The moments come from a seed printed with every test; TVM_CRASH_SEED
// replays a run.

#include "DeviceContent.h"
#include "DeviceProcess.h"
#include "QStringPrinting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace test_crash_safety {
namespace {

constexpr int kCreateKills = 10;
constexpr int kPasswordKills = 8;
constexpr int kPushKills = 8;
constexpr int kPullKills = 8;
constexpr int kRenewedKills = 6;

uint32_t suiteSeed() {
    static const uint32_t seed = [] {
        bool ok = false;
        const uint32_t given = qEnvironmentVariable("TVM_CRASH_SEED").toUInt(&ok);
        return ok ? given : std::random_device{}();
    }();
    return seed;
}

// Each test draws from a sequence of its own, so one test replays alike
// whether it runs alone or after the others.
uint32_t testSeed() {
    uint32_t hash = 2166136261u;
    for (const char *c = ::testing::UnitTest::GetInstance()->current_test_info()->name(); *c; ++c)
        hash = (hash ^ uint8_t(*c)) * 16777619u;
    return suiteSeed() ^ hash;
}

QStringList acknowledged(const QStringList &lines) {
    QStringList labels;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("ack create ")))
            labels << line.mid(11);
    return labels;
}

class CrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        std::cout << "[ crash    ] seed " << suiteSeed() << " (TVM_CRASH_SEED=" << suiteSeed()
                  << " replays it)" << std::endl;
        rng.seed(testSeed());
        serverUrl = QUrl::fromLocalFile(root.filePath(QStringLiteral("server"))).toString();
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("server"))));
    }

    void TearDown() override {
        for (const auto &[kind, count] : kills)
            std::cout << "[ crash    ] " << kind << ": " << count.first << " kills, "
                      << count.second << " before the command had answered" << std::endl;
    }

    std::unique_ptr<DeviceProcess> launch(const QString &name) {
        const QString documents = root.filePath(name);
        QDir().mkpath(documents);
        auto device = std::make_unique<DeviceProcess>(
            QStringLiteral(TVM_DEVICE_PROGRAM), documents,
            QStringLiteral(R"({"computerName":"%1"})").arg(name));
        EXPECT_TRUE(device->start()) << device->lastError().toStdString();
        return device;
    }

    void expectOk(DeviceProcess &device, const QString &command, int timeoutMs = 60000) {
        const DeviceProcess::Answer answer = device.run(command, timeoutMs);
        EXPECT_TRUE(answer.ok) << command.toStdString() << ": " << answer.text.toStdString();
    }

    // A sync and the wait for the transfers it started.
    void syncSettled(DeviceProcess &device) {
        expectOk(device, QStringLiteral("sync"));
        // The program's own bound runs only while no file moves: it answers
        // first.
        expectOk(device, QStringLiteral("settle"), 600000);
    }

    // Secrets made by "create <prefix> <shape>"; the acknowledged ones join
    // `acked`.
    void createAcked(DeviceProcess &device, const QString &prefix, const QString &shape,
                     std::set<QString> &acked) {
        const DeviceProcess::Answer made =
            device.run(QStringLiteral("create %1 %2").arg(prefix, shape));
        EXPECT_TRUE(made.ok) << made.text.toStdString();
        for (const QString &label : acknowledged(made.lines))
            acked.insert(label);
    }

    // Device A, signed up with the directory server and synced once.
    std::unique_ptr<DeviceProcess> signUp() {
        std::unique_ptr<DeviceProcess> a = launch(QStringLiteral("a"));
        const DeviceProcess::Answer answer = a->run(QStringLiteral("signup Ada pw0"));
        EXPECT_TRUE(answer.ok) << answer.text.toStdString();
        address = answer.text;
        expectOk(*a, QStringLiteral("server ") + serverUrl);
        expectOk(*a, QStringLiteral("sync"));
        return a;
    }

    // Device B, paired with A through the server and signed in.
    std::unique_ptr<DeviceProcess> pair(DeviceProcess &a) {
        std::unique_ptr<DeviceProcess> b = launch(QStringLiteral("b"));
        a.send(QStringLiteral("offer ") + serverUrl);
        const std::optional<QString> link =
            a.waitFor([](const QString &line) { return line.startsWith(QLatin1String("link ")) ||
                                                       line.startsWith(QLatin1String("error")); },
                      30000);
        EXPECT_TRUE(link && link->startsWith(QLatin1String("link "))) << link.value_or(QString()).toStdString();
        if (!link || !link->startsWith(QLatin1String("link ")))
            return b;
        expectOk(*b, QStringLiteral("accept ") + link->mid(5));
        EXPECT_TRUE(a.waitFor([](const QString &line) { return line.startsWith("ok offer"); },
                              30000));
        expectOk(*b, QStringLiteral("signin %1 pw0").arg(address));
        return b;
    }

    // The same device's account in a fresh process, signed in.
    std::unique_ptr<DeviceProcess> reopen(const QString &name, const QString &password) {
        std::unique_ptr<DeviceProcess> device = launch(name);
        expectOk(*device, QStringLiteral("signin %1 %2").arg(address, password));
        return device;
    }

    struct Killed {
        QStringList lines;
        bool answered = false;
    };
    // Sends the commands and kills the program `ms` milliseconds later.
    Killed killDuring(DeviceProcess &device, const QStringList &commands, int ms,
                      const char *kind) {
        for (const QString &command : commands)
            device.send(command);
        Killed killed;
        killed.lines = device.readFor(ms);
        killed.lines += device.kill();
        const QString name = commands.last().section(QLatin1Char(' '), 0, 0);
        for (const QString &line : killed.lines)
            if (line.startsWith(QStringLiteral("ok ") + name) ||
                line.startsWith(QStringLiteral("error ") + name))
                killed.answered = true;
        auto &count = kills[kind];
        ++count.first;
        count.second += killed.answered ? 0 : 1;
        return killed;
    }

    int anyMomentWithin(qint64 span) {
        return std::uniform_int_distribution<int>(0, int(std::max<qint64>(span, 1)))(rng);
    }

    // What the device lists, label to digest; a label listed twice fails.
    std::map<QString, QString> listed(DeviceProcess &device) {
        const DeviceProcess::Answer answer = device.run(QStringLiteral("list"));
        EXPECT_TRUE(answer.ok) << answer.text.toStdString();
        std::map<QString, QString> items;
        for (const QString &line : answer.lines) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() != 3 || words[0] != QLatin1String("item"))
                continue;
            EXPECT_TRUE(items.emplace(words[1], words[2]).second) << "listed twice: " << words[1].toStdString();
        }
        return items;
    }

    // Every acknowledged secret is there and equal; whatever else is there
    // is whole too, though with `filesMayLag` the file of a pulled secret
    // may still be on its way.
    void expectHolds(DeviceProcess &device, const std::set<QString> &acked,
                     bool filesMayLag = false) {
        const std::map<QString, QString> items = listed(device);
        for (const QString &label : acked) {
            const auto found = items.find(label);
            EXPECT_TRUE(found != items.end()) << "an acknowledged secret is lost: " << label.toStdString();
            if (found != items.end()) {
                EXPECT_EQ(found->second, devicecontent::expectedDigest(label))
                    << "an acknowledged secret differs: " << label.toStdString();
            }
        }
        for (const auto &[label, digest] : items) {
            if (filesMayLag && digest == QLatin1String("file-missing"))
                continue;
            EXPECT_EQ(digest, devicecontent::expectedDigest(label)) << "a damaged secret: " << label.toStdString();
        }
    }

    QTemporaryDir root;
    QString serverUrl;
    QString address;
    std::mt19937 rng;
    std::map<std::string, std::pair<int, int>> kills;
};

TEST_F(CrashSafety, KillsWhileCreatingLoseNoAcknowledgedSecret) {
    std::unique_ptr<DeviceProcess> a = signUp();
    std::set<QString> acked;
    // A batch that runs to its end gives the span the kills fall in.
    QElapsedTimer timer;
    timer.start();
    const DeviceProcess::Answer first = a->run(QStringLiteral("create m 0 12 3"));
    const qint64 span = timer.elapsed();
    ASSERT_TRUE(first.ok) << first.text.toStdString();
    for (const QString &label : acknowledged(first.lines))
        acked.insert(label);

    for (int round = 0; round < kCreateKills && !HasFailure(); ++round) {
        const Killed killed =
            killDuring(*a, {QStringLiteral("create k%1- 0 12 3").arg(round)},
                       anyMomentWithin(span), "create");
        for (const QString &label : acknowledged(killed.lines))
            acked.insert(label);
        a = reopen(QStringLiteral("a"), QStringLiteral("pw0"));
        expectHolds(*a, acked);
        expectOk(*a, QStringLiteral("check"));
    }
    EXPECT_GT(acked.size(), 12u);
}

TEST_F(CrashSafety, KillsWhileChangingThePasswordLeaveExactlyOneThatOpens) {
    std::unique_ptr<DeviceProcess> a = signUp();
    const DeviceProcess::Answer made = a->run(QStringLiteral("create p 0 6 3"));
    ASSERT_TRUE(made.ok) << made.text.toStdString();
    const QStringList labels = acknowledged(made.lines);
    const std::set<QString> acked(labels.begin(), labels.end());
    QElapsedTimer timer;
    timer.start();
    expectOk(*a, QStringLiteral("password pw1"));
    const qint64 span = timer.elapsed();
    QString current = QStringLiteral("pw1");

    for (int round = 0; round < kPasswordKills && !HasFailure(); ++round) {
        const QString next = QStringLiteral("pw%1").arg(round + 2);
        const Killed killed = killDuring(*a, {QStringLiteral("password ") + next},
                                         anyMomentWithin(span * 2), "password");
        const bool changed = killed.lines.contains(QStringLiteral("ok password"));

        a = launch(QStringLiteral("a"));
        const bool oldOpens = a->run(QStringLiteral("signin %1 %2").arg(address, current)).ok;
        if (oldOpens)
            expectOk(*a, QStringLiteral("signout"));
        const bool newOpens = a->run(QStringLiteral("signin %1 %2").arg(address, next)).ok;
        EXPECT_NE(oldOpens, newOpens) << "round " << round << ": old " << oldOpens << ", new "
                                      << newOpens;
        if (changed) {
            EXPECT_TRUE(newOpens) << "round " << round << ": the acknowledged password fails";
        }
        if (newOpens)
            current = next;
        else
            expectOk(*a, QStringLiteral("signin %1 %2").arg(address, current));
        expectHolds(*a, acked);
        expectOk(*a, QStringLiteral("check"));
    }
}

TEST_F(CrashSafety, KillsWhilePushingOrPullingAreMadeGoodByALaterSync) {
    std::unique_ptr<DeviceProcess> a = signUp();
    std::set<QString> acked;
    const auto create = [&](DeviceProcess &device, const QString &prefix) {
        createAcked(device, prefix, QStringLiteral("0 6 3"), acked);
    };
    create(*a, QStringLiteral("s"));
    expectOk(*a, QStringLiteral("sync"));
    std::unique_ptr<DeviceProcess> b = pair(*a);
    ASSERT_FALSE(HasFailure());

    // Unkilled runs give the spans: a push with its file uploads, a pull
    // with its downloads.
    create(*a, QStringLiteral("m"));
    QElapsedTimer timer;
    timer.start();
    syncSettled(*a);
    const qint64 pushSpan = timer.elapsed();
    timer.restart();
    syncSettled(*b);
    const qint64 pullSpan = timer.elapsed();
    expectHolds(*b, acked);
    std::set<QString> heldByB = acked;

    for (int round = 0; round < kPushKills && !HasFailure(); ++round) {
        create(*a, QStringLiteral("u%1-").arg(round));
        killDuring(*a, {QStringLiteral("sync"), QStringLiteral("settle")},
                   anyMomentWithin(pushSpan), "push");
        a = reopen(QStringLiteral("a"), QStringLiteral("pw0"));
        expectHolds(*a, acked);
        expectOk(*a, QStringLiteral("check"));
    }
    // A later sync finishes what the killed pushes left, and all of it
    // reaches the other device.
    syncSettled(*a);
    syncSettled(*b);
    expectHolds(*b, acked);
    expectOk(*b, QStringLiteral("check"));
    heldByB = acked;

    for (int round = 0; round < kPullKills && !HasFailure(); ++round) {
        create(*a, QStringLiteral("d%1-").arg(round));
        syncSettled(*a);
        killDuring(*b, {QStringLiteral("sync"), QStringLiteral("settle")},
                   anyMomentWithin(pullSpan), "pull");
        b = reopen(QStringLiteral("b"), QStringLiteral("pw0"));
        // Whatever arrived before the kill is whole; the rest comes now.
        expectHolds(*b, heldByB, true);
        expectOk(*b, QStringLiteral("check account"));
        syncSettled(*b);
        expectHolds(*b, acked);
        expectOk(*b, QStringLiteral("check"));
        heldByB = acked;
    }
}

// B has changes waiting when A renews the keys, and is killed while its
// sync takes the renewed keys, seals what waits again with them and pushes
// it; a push cut off there meets, after the next renewal, its record
// sealed as it was. A later sync finishes every time, and A ends with all
// B acknowledged.
TEST_F(CrashSafety, KillsWhileTakingRenewedKeysLoseNothingWaiting) {
    std::unique_ptr<DeviceProcess> a = signUp();
    std::set<QString> acked;
    const auto create = [&](DeviceProcess &device, const QString &prefix) {
        createAcked(device, prefix, QStringLiteral("0 4 2"), acked);
    };
    create(*a, QStringLiteral("s"));
    expectOk(*a, QStringLiteral("sync"));
    std::unique_ptr<DeviceProcess> b = pair(*a);
    ASSERT_FALSE(HasFailure());

    // An unkilled round gives the span.
    create(*b, QStringLiteral("m"));
    expectOk(*a, QStringLiteral("renew"));
    expectOk(*a, QStringLiteral("sync"));
    QElapsedTimer timer;
    timer.start();
    syncSettled(*b);
    const qint64 span = timer.elapsed();

    for (int round = 0; round < kRenewedKills && !HasFailure(); ++round) {
        create(*b, QStringLiteral("r%1-").arg(round));
        expectOk(*a, QStringLiteral("renew"));
        expectOk(*a, QStringLiteral("sync"));
        killDuring(*b, {QStringLiteral("sync"), QStringLiteral("settle")},
                   anyMomentWithin(span), "renewed");
        b = reopen(QStringLiteral("b"), QStringLiteral("pw0"));
        expectHolds(*b, acked, true);
        expectOk(*b, QStringLiteral("check account"));
    }
    syncSettled(*b);
    syncSettled(*a);
    expectHolds(*a, acked);
    expectOk(*a, QStringLiteral("check"));
    expectHolds(*b, acked);
    expectOk(*b, QStringLiteral("check"));
}

} // namespace
} // namespace test_crash_safety
