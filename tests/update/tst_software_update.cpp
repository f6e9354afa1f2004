// The update check with its 15-minute cache and the account's update
// message, the installer's name and place, opening it, and the installer
// download with its digest and signature checks against a loopback server.
#include "../helpers/LoopbackHttpServer.h"
#include "FakePreferenceStore.h"
#include "TaskProbe.h"
#include "fakes/FakeAccountUser.h"
#include "fakes/FakeClock.h"

#include "ffi/CoreLibError.h"
#include "helpers/StandardDirectories.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/InstallerDownloader.h"
#include "model/ListKeyRegistry.h"
#include "model/MessageBuilder.h"
#include "model/SoftwareUpdate.h"
#include "model/SoftwareUpdateAccount.h"
#include "model/preferences/AccountPreferences.h"
#include "model/user/MessageManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <deque>

#include "TestEntries.h"

namespace tst_software_update {

using tvmtest::probe;

namespace {

const QString address = QStringLiteral("0xAccount");
const QString updateKey = QStringLiteral("urn:tvm:software:update");

UpdateStatus update(bool available = true, QString version = QStringLiteral("1.2.3"),
                    QString platform = QStringLiteral("windows")) {
    UpdateStatus status;
    status.platform = std::move(platform);
    status.updateAvailable = available;
    status.version = std::move(version);
    return status;
}

template <typename T> QFuture<T> ready(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// The account that asked: its messages over a recording handle.
class FakeUpdateAccount : public SoftwareUpdateAccount {
public:
    FakeAccountUser handle;
    ListKeyRegistry lists;
    MessageManager manager{handle, lists};
    bool signedIn = true;

    bool isSignedIn() const override { return signedIn; }
    MessageManager &messages() override { return manager; }

    QStringList messageCalls() const {
        QStringList calls;
        for (const FakeAccountUser::Call &call : handle.calls)
            if (call.method == QLatin1String("insertMessage") ||
                call.method == QLatin1String("deleteMessage"))
                calls << call.method + QLatin1Char(' ') + call.argument<QString>(0);
        return calls;
    }
};

QString entriesOf(const QString &path) {
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System).join(QLatin1Char(','));
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class SoftwareUpdateTest : public QObject {
    Q_OBJECT

    FakeClock _clock;
    std::unique_ptr<AppLocalizations> _english = lookupAppLocalizations(QStringLiteral("en"));
    std::unique_ptr<MessageBuilder> _builder;
    std::unique_ptr<FakePreferenceStore> _store;
    std::unique_ptr<AccountPreferences> _preferences;
    std::unique_ptr<SoftwareUpdate> _update;
    // The core library's update check: each call takes the next queued
    // answer, or a newer build at once.
    QStringList _checkedChannels;
    std::deque<QFuture<UpdateStatus>> _answers;
    QList<QUrl> _opened;
    bool _opens = true;
    // The core library's part of a restart, and the restarts that followed it.
    QPromise<void> _coreRestart;
    int _relaunches = 0;

    SoftwareUpdate::Backend backend() {
        SoftwareUpdate::Backend fake;
        fake.updateCheck = [this](const QString &buildNumber, const QString &channel) {
            _checkedChannels << buildNumber + QLatin1Char('@') + channel;
            if (_answers.empty())
                return ready(update());
            QFuture<UpdateStatus> next = _answers.front();
            _answers.pop_front();
            return next;
        };
        fake.restart = [this] { return _coreRestart.future(); };
        fake.relaunch = [this] { ++_relaunches; };
        fake.openFile = [this](const QUrl &file) {
            _opened << file;
            return _opens;
        };
        return fake;
    }

    std::shared_ptr<tvmtest::TaskProbe<Result<UpdateStatus>>>
    check(bool cache, std::shared_ptr<SoftwareUpdateAccount> user = {}) {
        return probe(_update->checkForUpdate(QStringLiteral("42"), cache, std::move(user)));
    }

private Q_SLOTS:
    void init() {
        _clock.set(QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
        _builder = std::make_unique<MessageBuilder>(
            _clock, [this]() -> const AppLocalizations & { return *_english; });
        _store = std::make_unique<FakePreferenceStore>();
        _preferences = std::make_unique<AccountPreferences>(*_store);
        _update = std::make_unique<SoftwareUpdate>(
            _clock, *_builder, *_preferences,
            [this]() -> const AppLocalizations & { return *_english; }, backend());
        _checkedChannels.clear();
        _answers.clear();
        _opened.clear();
        _opens = true;
    }

    void installerNames_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name"); // empty: refused with `error`
        QTest::addColumn<QString>("error");
        const QString notVersion = QStringLiteral("the update's version is not a version number");
        QTest::newRow("windows") << "windows"
                                 << "1.2.3"
                                 << "tolvenmarrisca-1.2.3.msix"
                                 << "";
        QTest::newRow("macos") << "macos"
                               << "10.0"
                               << "tolvenmarrisca-10.0.pkg"
                               << "";
        QTest::newRow("linux") << "linux"
                               << "2.0.1.7"
                               << "tolvenmarrisca-2.0.1.7.deb"
                               << "";
        QTest::newRow("debian") << "debian"
                                << "1.0"
                                << "tolvenmarrisca-1.0.deb"
                                << "";
        QTest::newRow("no installer") << "ios"
                                      << "1.0"
                                      << ""
                                      << "software update installer not supported on this platform";
        // The version becomes part of a path: nothing may lead it elsewhere.
        QTest::newRow("parent first") << "windows"
                                      << "../1.0"
                                      << "" << notVersion;
        QTest::newRow("parent last") << "windows"
                                     << "1.0/.."
                                     << "" << notVersion;
        QTest::newRow("command") << "windows"
                                 << "1.0;rm"
                                 << "" << notVersion;
        QTest::newRow("empty") << "windows"
                               << ""
                               << "" << notVersion;
        QTest::newRow("five parts") << "windows"
                                    << "1.0.0.0.0"
                                    << "" << notVersion;
        QTest::newRow("backslash") << "windows"
                                   << "1.0\\..\\x"
                                   << "" << notVersion;
        QTest::newRow("line break") << "windows"
                                    << "1.0\n"
                                    << "" << notVersion;
        QTest::newRow("other digits")
            << "windows" << QString::fromUtf8("\u0661.\u0662") << "" << notVersion;
    }
    void installerNames() {
        QFETCH(QString, platform);
        QFETCH(QString, version);
        QFETCH(QString, name);
        QFETCH(QString, error);
        const UpdateStatus status = update(true, version, platform);
        try {
            QCOMPARE(_update->installerTargetFileName(status), name);
            QCOMPARE(_update->downloadInstallerFile(status), downloadsDirectory() + '/' + name);
            QVERIFY(!name.isEmpty());
        } catch (const std::exception &e) {
            QVERIFY(name.isEmpty());
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    // A cached answer serves for 15 minutes when the caller allows it; an
    // uncached check always asks.
    void answerIsCachedForFifteenMinutes() {
        auto first = check(true);
        QTRY_VERIFY(first->done);
        QCOMPARE(_checkedChannels.size(), 1);
        QCOMPARE(_update->lastCheck(), std::optional<QDateTime>(_clock.now()));

        _answers.push_back(ready(update(true, QStringLiteral("1.2.4"))));
        _clock.advance((15 * 60 - 1) * 1000);
        auto cached = check(true);
        QTRY_VERIFY(cached->done);
        QCOMPARE(_checkedChannels.size(), 1);
        QCOMPARE(cached->value->value().version, QStringLiteral("1.2.3"));

        auto uncached = check(false);
        QTRY_VERIFY(uncached->done);
        QCOMPARE(_checkedChannels.size(), 2);
        QCOMPARE(uncached->value->value().version, QStringLiteral("1.2.4"));

        _clock.advance(15 * 60 * 1000);
        auto expired = check(true);
        QTRY_VERIFY(expired->done);
        QCOMPARE(_checkedChannels.size(), 3);
        QCOMPARE(_update->lastCheck(), std::optional<QDateTime>(_clock.now()));
    }

    // Even a cached answer brings the account's message in line.
    void messageFollowsTheAnswer_data() {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("call");
        QTest::newRow("newer build") << true << false << "insertMessage " + updateKey;
        QTest::newRow("up to date") << false << false << "deleteMessage " + updateKey;
        QTest::newRow("cached newer build") << true << true << "insertMessage " + updateKey;
    }
    void messageFollowsTheAnswer() {
        QFETCH(bool, available);
        QFETCH(bool, cached);
        QFETCH(QString, call);
        _answers.push_back(ready(update(available)));
        if (cached) {
            auto warm = check(true);
            QTRY_VERIFY(warm->done);
        }
        auto user = std::make_shared<FakeUpdateAccount>();
        auto checked = check(true, user);
        QTRY_VERIFY(checked->done);
        QTRY_COMPARE(user->messageCalls(), QStringList{call});
        QCOMPARE(_checkedChannels.size(), 1);
        if (available) {
            const SysMessage written =
                user->handle.callsTo(QStringLiteral("insertMessage"))[0].argument<SysMessage>(1);
            QCOMPARE(written.priority, uint64_t(100));
            QCOMPARE(written.subTitle, QStringLiteral("1.2.3"));
            QVERIFY(!written.isRead);
        }
    }

    void channelComesFromThePreference_data() {
        QTest::addColumn<QString>("stored"); // empty: not set
        QTest::addColumn<QString>("asked");
        QTest::newRow("stable") << "stable"
                                << "42@stable";
        QTest::newRow("canary") << "canary"
                                << "42@canary";
        QTest::newRow("not set") << ""
                                 << "42@beta";
        QTest::newRow("unknown") << "nightly"
                                 << "42@beta";
    }
    void channelComesFromThePreference() {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        if (!stored.isEmpty())
            _store->put(address, QStringLiteral("software-update.channel"),
                        Preference(Preference_String{stored}));
        auto loaded = probe(_update->loadPreferences(address));
        QTRY_VERIFY(loaded->done);
        auto checked = check(false);
        QTRY_VERIFY(checked->done);
        QCOMPARE(_checkedChannels, QStringList{asked});
    }

    void failedCheckKeepsTheLastAnswer() {
        auto first = check(false);
        QTRY_VERIFY(first->done);
        const QDateTime answeredAt = _clock.now();
        _clock.advance(60 * 1000);
        QPromise<UpdateStatus> failing;
        failing.start();
        failing.setException(std::make_exception_ptr(CoreLibError(QStringLiteral("offline"))));
        failing.finish();
        _answers.push_back(failing.future());

        auto second = check(false);
        QTRY_VERIFY(second->done);

        QVERIFY(second->value->hasError());
        QVERIFY_THROWS_EXCEPTION(CoreLibError, second->value->value());
        QCOMPARE(_update->status()->version, QStringLiteral("1.2.3"));
        QCOMPARE(_update->lastCheck(), std::optional<QDateTime>(answeredAt));
    }

    // The answer belongs to the account that asked (its channel, its
    // messages); once it signed out, the answer is neither kept nor written.
    void checkOfASignedOutUserIsDropped() {
        QPromise<UpdateStatus> pending;
        pending.start();
        _answers.push_back(pending.future());
        auto user = std::make_shared<FakeUpdateAccount>();
        auto checked = check(false, user);
        QTRY_COMPARE(_checkedChannels.size(), 1);

        user->signedIn = false;
        pending.addResult(update());
        pending.finish();
        QTRY_VERIFY(checked->done);

        QVERIFY(checked->value->hasError());
        QVERIFY(!_update->status());
        QVERIFY(!_update->lastCheck());
        QVERIFY(user->messageCalls().isEmpty());
    }

    // The application starts again once the core library's part is done.
    void restartFollowsTheCoreLibrary() {
        _coreRestart = QPromise<void>();
        _coreRestart.start();
        _relaunches = 0;
        _update->restartApp();
        QCoreApplication::processEvents();
        QCOMPARE(_relaunches, 0);
        _coreRestart.finish();
        QTRY_COMPARE(_relaunches, 1);
    }

    void installerIsOpenedByTheDesktop() {
        QTemporaryDir dir;
        const QString installer = dir.filePath(QStringLiteral("tolvenmarrisca-1.2.3.msix"));
        QVERIFY(QFile(installer).open(QIODevice::WriteOnly));
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        QCOMPARE(_update->openInstaller(installer), qint64(0));
        QCOMPARE(_opened, QList<QUrl>{QUrl::fromLocalFile(installer)});

        _opens = false;
        QCOMPARE(_update->openInstaller(installer), qint64(1));
        // Nothing but a regular file is handed to the desktop.
        QCOMPARE(_update->openInstaller(pipe), qint64(1));
        QCOMPARE(_update->openInstaller(dir.path()), qint64(1));
        QCOMPARE(_opened.size(), 2);
    }
};

// The installer download: only a file that passed both checks is kept.
class InstallerDownloadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackHttpServer> _server;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<InstallerDownloader> _downloader;
    QStringList _verified; // the paths whose signature was checked
    QString _seenAtVerification;
    std::function<QFuture<bool>()> _signature;

    static constexpr const char *body = "an installer of some bytes";

    QString target() const { return _dir->filePath(QStringLiteral("tolvenmarrisca-1.2.3.msix")); }

    UpdateStatus served(const QString &path = QStringLiteral("/setup")) {
        _server->serve(path, {LoopbackHttpServer::ok(body)});
        UpdateStatus status = update();
        status.downloadUrl = _server->url(path).toString();
        status.digest =
            QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        return status;
    }

    std::shared_ptr<tvmtest::TaskProbe<QString>>
    download(UpdateStatus status, InstallerDownloader::Options options = {}) {
        return probe(_downloader->download(std::move(status), target(), std::move(options)));
    }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<LoopbackHttpServer>();
        _network = std::make_unique<QNetworkAccessManager>();
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        _verified.clear();
        _seenAtVerification.clear();
        _signature = [] { return ready(true); };
        _downloader = std::make_unique<InstallerDownloader>(
            *_network, [this](const QString &path, const QString &) {
                _verified << path;
                _seenAtVerification = entriesOf(_dir->path());
                return _signature();
            });
        _downloader->allowLoopbackHttpForTesting();
    }
    void cleanup() {
        _downloader.reset();
        _network.reset();
        _server.reset();
        _dir.reset();
    }

    // The checked body replaces an older file of the same name; until both
    // checks passed it lay under another name.
    void genuineInstallerIsKept() {
        QFile old(target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older installer");
        old.close();
        const UpdateStatus status = served();
        int verifying = 0;
        InstallerDownloader::Options options;
        options.verifying = [&verifying] { ++verifying; };

        auto downloaded = download(status, std::move(options));
        QTRY_VERIFY(downloaded->done);

        QCOMPARE(downloaded->error, QString());
        QCOMPARE(*downloaded->value, target());
        QCOMPARE(readAll(target()), QByteArray(body));
        QCOMPARE(verifying, 1);
        QCOMPARE(_verified.size(), 1);
        QVERIFY(_verified[0] != target());
        QCOMPARE(readAll(_verified[0]), QByteArray("<missing>"));
        QVERIFY(_seenAtVerification.contains(QStringLiteral(".part")));
        QCOMPARE(entriesOf(_dir->path()), QStringLiteral("tolvenmarrisca-1.2.3.msix"));
    }

    // A wrong digest is refused before the signature is asked about; a
    // refused or failed signature check drops the file too.
    void uncheckedInstallerLeavesNoFile_data() {
        QTest::addColumn<bool>("wrongDigest");
        QTest::addColumn<int>("signature"); // 1 valid, 0 invalid, -1 the check fails
        QTest::addColumn<QString>("error");
        QTest::newRow("digest")
            << true << 1 << "integrity check failed, digest does not match expected SHA256 digest";
        QTest::newRow("signature") << false << 0 << "signature verification failed";
        QTest::newRow("signature check failed") << false << -1 << "no signing key";
    }
    void uncheckedInstallerLeavesNoFile() {
        QFETCH(bool, wrongDigest);
        QFETCH(int, signature);
        QFETCH(QString, error);
        UpdateStatus status = served();
        if (wrongDigest) // one character off
            status.digest[5] =
                status.digest[5] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        _signature = [signature] {
            if (signature >= 0)
                return ready(signature == 1);
            QPromise<bool> failing;
            failing.start();
            failing.setException(
                std::make_exception_ptr(CoreLibError(QStringLiteral("no signing key"))));
            failing.finish();
            return failing.future();
        };

        auto downloaded = download(status);
        QTRY_VERIFY(downloaded->done);

        QCOMPARE(downloaded->error, error);
        QCOMPARE(_verified.size(), wrongDigest ? 0 : 1);
        QCOMPARE(entriesOf(_dir->path()), QString());
    }

    void cancelDuringTheCheckLeavesNoFile() {
        QPromise<bool> pending;
        pending.start();
        _signature = [&pending] { return pending.future(); };
        std::stop_source cancel;
        InstallerDownloader::Options options;
        options.cancel = cancel.get_token();

        auto downloaded = download(served(), std::move(options));
        QTRY_COMPARE(_verified.size(), 1);
        cancel.request_stop();
        pending.addResult(true);
        pending.finish();
        QTRY_VERIFY(downloaded->done);

        QCOMPARE(downloaded->error, QStringLiteral("the download was cancelled"));
        QCOMPARE(entriesOf(_dir->path()), QString());
    }

    // Only HTTPS is fetched; the loopback exception exists for tests alone.
    void addressesThatAreRefused_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("testSeam");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://updates.example.com/setup.msix" << false << true;
        QTest::newRow("http") << "http://updates.example.com/setup.msix" << false << false;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/setup" << false << false;
        QTest::newRow("http loopback, test seam") << "http://127.0.0.1:8080/setup" << true << true;
        QTest::newRow("http elsewhere, test seam")
            << "http://updates.example.com/setup.msix" << true << false;
        QTest::newRow("file") << "file:///tmp/setup.msix" << false << false;
        QTest::newRow("ftp") << "ftp://updates.example.com/setup.msix" << false << false;
        QTest::newRow("no host") << "https:///setup.msix" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void addressesThatAreRefused() {
        QFETCH(QString, url);
        QFETCH(bool, testSeam);
        QFETCH(bool, accepted);
        InstallerDownloader downloader(*_network);
        if (testSeam)
            downloader.allowLoopbackHttpForTesting();
        QCOMPARE(downloader.acceptsUrl(QUrl(url, QUrl::StrictMode)), accepted);
    }

    void plainHttpDownloadIsNotStarted() {
        UpdateStatus status = served();
        InstallerDownloader strict(*_network, [this](const QString &path, const QString &) {
            _verified << path;
            return ready(true);
        });
        auto downloaded = probe(strict.download(status, target(), {}));
        QTRY_VERIFY(downloaded->done);

        QCOMPARE(downloaded->error,
                 QStringLiteral("the installer can only be downloaded over HTTPS"));
        QVERIFY(_server->requests().isEmpty());
        QCOMPARE(entriesOf(_dir->path()), QString());
    }
};

TVM_TEST_ENTRY {
    QCoreApplication app(argc, argv);
    int failures = 0;
    {
        SoftwareUpdateTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        InstallerDownloadTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}

} // namespace tst_software_update

#include "tst_software_update.moc"
