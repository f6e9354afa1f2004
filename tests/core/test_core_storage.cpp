// What the core keeps on disk: the application folder, the log with its
// rotation, the preference store and the list of accounts.
#include "account/AccountDirectory.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "dispatch/CallFailure.h"
#include "prefs/PreferenceStore.h"
#include "runtime/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvmcore::test_core_storage {
namespace {

void writeFile(const QString &path, const QByteArray &contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CoreApplication, MakesItsDataFolderOwnerOnly) {
    QTemporaryDir documents;
    const auto application = CoreApplication::open(documents.path() + "/not yet/there/");
    EXPECT_EQ(application->root(), documents.path() + "/not yet/there");
    EXPECT_EQ(QFileInfo(application->root()).permissions(), PrivateFiles::kDirectory);
    EXPECT_EQ(QFileInfo(application->accountsDirectory()).permissions(), PrivateFiles::kDirectory);

    EXPECT_THROW(CoreApplication::open("relative/path"), CallFailure);
    EXPECT_THROW(CoreApplication::open(""), CallFailure);
    writeFile(documents.path() + "/blocked", "a file in the way");
    EXPECT_THROW(CoreApplication::open(documents.path() + "/blocked"), CallFailure);
}

class AppLogTest : public ::testing::Test {
protected:
    QString logDir() const { return dir.path() + "/logs"; }
    QTemporaryDir dir;
};

TEST_F(AppLogTest, LinesWaitUntilTheFolderIsKnownThenComeFirst) {
    AppLog log(AppLog::Limits{1 << 20, 5, 3});
    for (int i = 0; i < 5; ++i)
        log.write(LogLevel::Info, "test", QStringLiteral("early %1").arg(i));
    EXPECT_EQ(log.tail(10).size(), 3) << "the waiting lines are bounded";
    ASSERT_TRUE(log.open(logDir()));
    log.write(LogLevel::Warn, "test", "late", {{"call", 104}});
    const QStringList tail = log.tail(10);
    ASSERT_EQ(tail.size(), 4);
    EXPECT_TRUE(tail[0].contains("early 2"));
    const QJsonObject last = QJsonDocument::fromJson(tail[3].toUtf8()).object();
    EXPECT_EQ(last.value("level").toString(), "WARN");
    EXPECT_EQ(last.value("target").toString(), "test");
    EXPECT_EQ(last.value("fields").toObject().value("message").toString(), "late");
    EXPECT_EQ(last.value("fields").toObject().value("call").toInt(), 104);
    EXPECT_EQ(QFileInfo(logDir()).permissions(), PrivateFiles::kDirectory);
    EXPECT_EQ(QFileInfo(logDir() + "/app.log").permissions(), PrivateFiles::kFile);
}

TEST_F(AppLogTest, RotatesIntoABoundedSetOfFiles) {
    AppLog log(AppLog::Limits{400, 3, 100});
    ASSERT_TRUE(log.open(logDir()));
    for (int i = 0; i < 60; ++i)
        log.write(LogLevel::Info, "test", QStringLiteral("line %1").arg(i));
    const AppLog::Status status = log.status();
    EXPECT_EQ(status.currentFile, QFileInfo(logDir() + "/app.log").absoluteFilePath());
    ASSERT_EQ(status.files.size(), 3);
    qint64 total = 0;
    for (const QString &file : status.files) {
        const qint64 size = QFileInfo(file).size();
        EXPECT_LE(size, 400);
        EXPECT_EQ(QFileInfo(file).permissions(), PrivateFiles::kFile);
        total += size;
    }
    EXPECT_EQ(status.totalSize, total);
    EXPECT_EQ(status.currentSize, QFileInfo(status.currentFile).size());
    EXPECT_TRUE(log.tail(1).constFirst().contains("line 59"));
    EXPECT_FALSE(QFileInfo::exists(logDir() + "/app.log.3"));
}

TEST_F(AppLogTest, KeepsWritingAfterItsFilesAreRemoved) {
    AppLog log(AppLog::Limits{200, 3, 100});
    ASSERT_TRUE(log.open(logDir()));
    for (int i = 0; i < 20; ++i)
        log.write(LogLevel::Info, "test", "filler");
    ASSERT_TRUE(log.removeFiles());
    EXPECT_EQ(log.status().files.size(), 1);
    EXPECT_EQ(log.status().totalSize, 0);
    log.write(LogLevel::Error, "test", "after");
    EXPECT_EQ(log.tail(10).size(), 1);
    EXPECT_TRUE(readFile(logDir() + "/app.log").contains("after"));
}

struct PreferenceCase {
    const char *name;
    PreferenceValue value;
};

class PreferenceRoundTrip : public ::testing::TestWithParam<PreferenceCase> {};

TEST_P(PreferenceRoundTrip, ReadsBackWhatWasStored) {
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath("preferences.db"));
    const QString key = "it's a \"key\"; DROP TABLE preferences; --";
    store.put("alice@example", key, GetParam().value);
    EXPECT_EQ(store.get("alice@example", key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PreferenceRoundTrip,
    ::testing::Values(PreferenceCase{"True", true}, PreferenceCase{"False", false},
                      PreferenceCase{"Whole", 30.0}, PreferenceCase{"NegativeHalf", -2.5},
                      PreferenceCase{"Text", QString("dark")},
                      PreferenceCase{"EmptyText", QString()},
                      PreferenceCase{"List", QStringList{"login", "note", "ünïcode"}},
                      PreferenceCase{"EmptyList", QStringList{}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PreferenceStore, KeysBelongToOneAddress) {
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath("preferences.db"));
    EXPECT_FALSE(store.get("alice", "theme"));
    store.put("alice", "theme", QString("dark"));
    store.put("alice", "lock", 15.0);
    store.put("bob", "theme", QString("light"));
    store.put("alice", "theme", QString("system")); // replaces
    EXPECT_EQ(store.get("alice", "theme"), PreferenceValue(QString("system")));
    EXPECT_EQ(store.get("bob", "theme"), PreferenceValue(QString("light")));

    store.remove("alice", "lock");
    EXPECT_FALSE(store.get("alice", "lock"));
    store.remove("alice", "never set");
    store.clear("alice");
    EXPECT_FALSE(store.get("alice", "theme"));
    EXPECT_EQ(store.get("bob", "theme"), PreferenceValue(QString("light")));
    EXPECT_EQ(QFileInfo(dir.filePath("preferences.db")).permissions(), PrivateFiles::kFile);

    // A second store on the same file sees what the first one wrote.
    PreferenceStore again(dir.filePath("preferences.db"));
    EXPECT_EQ(again.get("bob", "theme"), PreferenceValue(QString("light")));
}

TEST(PreferenceStore, ADamagedFileIsAnErrorAndIsLeftAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.db");
    const QByteArray junk(4096, 'x');
    writeFile(path, junk);
    PreferenceStore store(path);
    EXPECT_THROW(store.get("alice", "theme"), CallFailure);
    EXPECT_THROW(store.put("alice", "theme", true), CallFailure);
    EXPECT_EQ(readFile(path), junk);
}

TEST(AccountDirectory, ListsReadableHeadersSortedAndSkipsTheRest) {
    QTemporaryDir dir;
    writeFile(dir.filePath("a1/header.json"), R"({"address":"0xbbb","name":"work"})");
    writeFile(dir.filePath("a2/header.json"), R"({"address":"0xaaa","name":"Personal"})");
    writeFile(dir.filePath("a3/header.json"), "{not json");
    writeFile(dir.filePath("a4/header.json"), R"({"name":"no address"})");
    QDir().mkpath(dir.filePath("a5"));
    int unreadable = 0;
    const QList<AccountEntry> accounts = AccountDirectory(dir.path()).list(&unreadable);
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].name, "Personal");
    EXPECT_EQ(accounts[0].address, "0xaaa");
    EXPECT_EQ(accounts[1].name, "work");
    EXPECT_EQ(unreadable, 3);
    EXPECT_TRUE(AccountDirectory(dir.filePath("missing")).list().isEmpty());
}

} // namespace
} // namespace tvmcore::test_core_storage
