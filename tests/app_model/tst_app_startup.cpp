// Start-up: the order of its steps and what a failing step does, the error
// hook for event handlers, the URL-scheme registration, and the root window
// that wears the theme and speaks the language the model chooses.
#include "AppModelFixture.h"

#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/AppProvider.h"
#include "model/GuardedApplication.h"
#include "model/errors/ErrorHandler.h"
#include "platform/UrlSchemeRegistration.h"
#include "root/AppStartup.h"
#include "root/TolvenMarrisca.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_app_startup {

using tvmtest::AppModelFixture;
using tvmtest::finish;

namespace {

// Both arguments are taken by value, so the coroutine frame owns its copies and does not depend on
// the lambda or the temporaries that started it.
QCoro::Task<void> record(std::shared_ptr<QStringList> journal, QString step) {
    journal->append(step);
    co_return;
}

QCoro::Task<void> failStep(QString message) {
    throw std::runtime_error(message.toStdString());
    // This line is never reached, but it makes the function a coroutine: the exception is then
    // stored in the task and surfaces where the step is awaited, not at the call that starts it.
    co_return;
}

// Start-up steps that only write their names to the journal; the model is
// the fixture's.
StartupSteps recordingSteps(AppModelFixture &f, std::shared_ptr<QStringList> journal) {
    // Each lambda copies the shared pointer, so they write to one list and keep it alive. The
    // fixture is captured by reference and has to outlive the returned steps.
    return StartupSteps{
        .registerUrlScheme = [journal] { journal->append("register URL scheme"); },
        .initWindowManager = [journal] { return record(journal, "window manager"); },
        .installErrorHooks = [journal] { journal->append("error hooks"); },
        .initCoreLib = [journal] { return record(journal, "core library"); },
        .initPackageData = [journal] { journal->append("package data"); },
        .initDeviceData = [journal] { journal->append("device data"); },
        .createModel =
            [journal, &f] {
                journal->append("model");
                // The fixture gives its model away here, so these steps can deliver a model once.
                // A test that needs the model afterwards takes its raw pointer before start-up
                // runs.
                return std::move(f.model);
            },
        .prepareModel = [journal](AppModel &) { return record(journal, "prepare"); },
    };
}

// Throws for QEvent::User alone; other events take the normal QObject path, so the object
// otherwise behaves as usual.
class ThrowingObject : public QObject {
public:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("a handler failed");
        return QObject::event(event);
    }
};

} // namespace

// The tests share the temporary home folder and the process-wide application and error handler. Qt
// Test runs the slots in the order they are declared, so a test that changes shared state puts it
// back or clears what it depends on.
class AppStartupTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _home;

private slots:
    void initTestCase() {
        // When this check fails, Qt Test runs none of the test functions, which keeps them from
        // writing before the folders are redirected.
        QVERIFY(_home.isValid());
        // The registration writes into the user's data folder.
        qputenv("XDG_DATA_HOME", _home.filePath("data").toUtf8());
        qputenv("HOME", _home.path().toUtf8());
    }

    void stepsRunInOrder() {
        AppModelFixture f;
        // Taken before start-up, because the createModel step moves the model out of the fixture.
        AppModel *model = f.model.get();
        auto journal = std::make_shared<QStringList>();
        const std::unique_ptr<AppProvider> provider =
            finish(prepareAppProvider(recordingSteps(f, journal)));
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QCOMPARE(*journal,
                 (QStringList{"register URL scheme", "window manager", "error hooks",
                              "core library", "package data", "device data", "model", "prepare"}));
        // Compares addresses: the provider has to hold the very model the step delivered.
        QCOMPARE(&provider->model(), model);
        // The lists are compared by position and by pointer, so adding, dropping or reordering a
        // notifier in the provider means changing this list too. The preference notifiers are
        // still reached through the fixture, which gave up its model but not its preferences.
        const QList<Notifier *> expected{
            model,
            &model->authenticated(),
            &f.authPreferences.authentication(),
            &f.authPreferences.autoLock(),
            &model->themeManager(),
            &model->accounts(),
            &f.globalPreferences.language(),
            &model->softwareUpdate(),
            &model->fullscreen(),
        };
        QCOMPARE(provider->notifiers(), expected);
    }

    // lastStep is the step just before the failing one, since a failing replacement writes nothing
    // to the journal.
    void aFailingStepEndsStartUp_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("lastStep");
        QTest::newRow("core library") << "core library"
                                      << "error hooks";
        QTest::newRow("preparation") << "prepare"
                                     << "model";
    }

    // For the "core library" row the journal ends up as "window manager", "error hooks": the
    // replaced registration throws without writing, start-up goes on, and the failing step stops
    // it before "package data".
    void aFailingStepEndsStartUp() {
        QFETCH(QString, failing);
        QFETCH(QString, lastStep);
        AppModelFixture f;
        auto journal = std::make_shared<QStringList>();
        StartupSteps steps = recordingSteps(f, journal);
        // A registration that fails is ignored.
        steps.registerUrlScheme = [] { throw std::runtime_error("read-only registry"); };
        if (failing == "core library")
            steps.initCoreLib = [] { return failStep("another version tag"); };
        else
            steps.prepareModel = [](AppModel &) { return failStep("boot failed"); };

        // The outcome keeps the failure as a value to inspect, so the expected error does not end
        // the test as an exception.
        const auto outcome = tvmtest::probe(prepareAppProvider(steps));
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->failed());
        QCOMPARE(outcome->error,
                 failing == "core library" ? QString("another version tag") : "boot failed");
        // The last entry shows that no recording step ran after the failure.
        QCOMPARE(journal->last(), lastStep);
    }

    void eventHandlerFailuresReachTheErrorScreen() {
        AppModelFixture f;
        FakeAppNavigator navigator;
        QList<UncaughtException> kept;
        ErrorHandler &handler = ErrorHandler::instance();
        handler.setSources(&f.package, &f.device);
        handler.setNavigator(&navigator);
        // The error handler is a process-wide singleton, and it now refers to locals of this test;
        // they are detached again at the end.
        handler.setKeeper([&kept](const UncaughtException &error) { kept.append(error); });

        // Of the standard steps just this one is called, so the real hook is installed without
        // running the rest of start-up.
        StartupSteps::standard({}).installErrorHooks();
        auto *app = qobject_cast<GuardedApplication *>(QCoreApplication::instance());
        QVERIFY(app && app->hasErrorHook());
        ThrowingObject throwing;
        QEvent event(QEvent::User);
        // The exception has to stop inside the application's event delivery. The sender merely
        // sees false, as for an event nobody handled.
        QVERIFY(!QCoreApplication::sendEvent(&throwing, &event));

        // Retries while the event loop runs, because the navigation need not have happened by the
        // time sendEvent returns. Comparing the whole list also rules out a second visit.
        QTRY_COMPARE(navigator.visited, QStringList{ErrorHandler::errorRoute});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().info.kind, ErrorInfo::frameworkKind);
        QCOMPARE(kept.first().info.message, QStringLiteral("a handler failed"));

        // The application and the handler outlive this test, so the hook and the pointers to its
        // locals are removed and the process-wide sources restored.
        app->setErrorHook({});
        handler.setNavigator(nullptr);
        handler.setKeeper({});
        handler.setSources(&PackageData::instance(), &DeviceData::instance());
    }

    void desktopEntryQuotesTheExecutable_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/tvm/tolven-marrisca"
                               << R"(Exec="/opt/tvm/tolven-marrisca" %u)";
        QTest::newRow("blanks") << "/home/a b/tvm"
                                << R"(Exec="/home/a b/tvm" %u)";
        // Two layers of escaping apply: quoting puts a backslash before a quote, backtick, dollar
        // or backslash, then the entry's string format doubles each backslash. So $ becomes \$ and
        // then \\$, and a single backslash becomes two and then four.
        QTest::newRow("reserved characters") << R"(/x/$HOME/`id`/"q"\b)"
                                             << R"(Exec="/x/\\$HOME/\\`id\\`/\\"q\\"\\\\b" %u)";
        // The percent sign of the path is doubled to stay literal, while the final %u remains the
        // field code that receives the link.
        QTest::newRow("a field code stays text") << "/x/%u/tvm"
                                                 << R"(Exec="/x/%%u/tvm" %u)";
    }

    void desktopEntryQuotesTheExecutable() {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        const QStringList lines = UrlSchemeRegistration::desktopEntry(executable).split('\n');
        // Looks for a whole line equal to the expected one, so extra text before or after it fails
        // the test.
        QVERIFY(lines.contains(exec));
        QVERIFY(lines.contains("MimeType=x-scheme-handler/tvm;"));
        // A line break in the path would add keys of its own: nothing is written.
        QVERIFY(UrlSchemeRegistration::desktopEntry("/x\nExec=/bin/sh").isEmpty());
    }

    void registersTheSchemeForTheUser() {
        QList<QStringList> launched;
        const UrlSchemeRegistration::Launcher launch = [&launched](const QString &program,
                                                                   const QStringList &args) {
            launched.append(QStringList{program} + args);
            return false; // no xdg-mime here: ignored
        };
        UrlSchemeRegistration::registerUrlScheme("/opt/first/tolven-marrisca", launch);
        UrlSchemeRegistration::registerUrlScheme("/opt/second copy/tolven-marrisca", launch);

        QFile entry(_home.filePath("data/applications/tolven-marrisca-links.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The copy that started last is the one registered.
        QVERIFY(text.contains(R"(Exec="/opt/second copy/tolven-marrisca" %u)"));
        QVERIFY(!text.contains("/opt/first/"));
        const QStringList xdgMime{"xdg-mime", "default", "tolven-marrisca-links.desktop",
                                  "x-scheme-handler/tvm"};
        // One launch for each of the two registrations: the false returned by the first did not
        // prevent the second.
        QCOMPARE(launched, (QList<QStringList>{xdgMime, xdgMime}));

        // A folder that cannot be written is no failure of the caller.
        QFile blocker(_home.filePath("blocked"));
        // A plain file takes the name, so no folder can be created beneath it. Unlike removed
        // permissions, this also holds for a privileged user.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        launched.clear();
        QVERIFY(!UrlSchemeRegistration::registerDesktopEntry(_home.filePath("blocked/apps"),
                                                             "/opt/tvm", launch));
        // The default handler is not set for an entry that could not be written.
        QVERIFY(launched.isEmpty());
    }

    // An installed copy's package entry names the scheme: nothing is written
    // for the user and xdg-mime is not asked. Only the entry beside the
    // executable's prefix counts.
    void anInstalledCopyLeavesTheSchemeToItsPackage() {
        int launches = 0;
        const UrlSchemeRegistration::Launcher launch = [&launches](const QString &,
                                                                   const QStringList &) {
            ++launches;
            return true;
        };
        const QString prefix = _home.filePath("prefix");
        const QString executable = prefix + "/bin/tolven-marrisca";
        // Creates the missing parent folders, then an empty file; opening for writing is enough to
        // create it.
        const auto touch = [](const QString &path) {
            QFile file(path);
            return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly);
        };
        QVERIFY(touch(executable));
        // An executable in a bin folder is not enough; the package entry under the same prefix
        // decides.
        QVERIFY(!UrlSchemeRegistration::isInstalled(executable));
        QVERIFY(touch(prefix + "/share/applications/org.tolvenmarrisca.TolvenMarrisca.desktop"));
        QVERIFY(UrlSchemeRegistration::isInstalled(executable));
        // Here the executable lies directly in the prefix instead of in bin, so the package entry
        // does not count for it although it is in the same tree.
        QVERIFY(touch(prefix + "/tolven-marrisca"));
        QVERIFY(!UrlSchemeRegistration::isInstalled(prefix + "/tolven-marrisca"));

        const QString userEntry = _home.filePath("data/applications/tolven-marrisca-links.desktop");
        // Clears the entry an earlier test may have left, so that its absence below proves
        // something. The result is ignored because the file may not exist.
        QFile::remove(userEntry);
        UrlSchemeRegistration::registerUrlScheme(executable, launch);
        QVERIFY(!QFileInfo::exists(userEntry));
        QCOMPARE(launches, 0);
    }

    void windowsKeysOfTheScheme() {
        // An INI file takes the place of the registry, so the keys can be checked on every
        // platform.
        QSettings classes(_home.filePath("classes.ini"), QSettings::IniFormat);
        QVERIFY(UrlSchemeRegistration::writeClassesKeys(classes, R"(C:\Apps\Tolven\tvm.exe)"));
        QVERIFY(UrlSchemeRegistration::writeClassesKeys(classes, R"(D:\Other copy\tvm.exe)"));
        QCOMPARE(classes.value("tvm/URL Protocol"), QVariant(QString()));
        // The second write replaced the first. Both the path and %1 are quoted, so the blank in
        // "Other copy" does not split the command.
        QCOMPARE(classes.value("tvm/shell/open/command/Default").toString(),
                 QStringLiteral(R"("D:\Other copy\tvm.exe" "%1")"));
    }

    void rootWearsThemeAndLanguage() {
        AppModelFixture f(AppModelFixture::Store::memory);
        QStringList worn;
        AppModel *model = f.model.get();
        // Declared before the window, so the provider is destroyed after the window that uses it.
        // The raw model pointer above stays valid as long as the provider owns the model.
        AppProvider provider(std::move(f.model));
        // The callback records theme ids instead of styling anything, so each change of theme
        // shows up as one entry in worn.
        auto window = std::make_unique<TolvenMarrisca>(
            provider, [&worn](const QString &id, bool) { worn.append(id); });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tolven Marrisca"));
        QCOMPARE(worn, QStringList{"default"});
        // No account on this device: the first screen is the launch page.
        QTRY_VERIFY(window->findChild<QWidget *>("LaunchPage"));
        QCOMPARE(AppModelScope::of(window->findChild<QWidget *>("LaunchPage")), model);

        // The account's theme is worn while it is signed in, and no longer
        // than that.
        f.memoryStore.put("0xa", "theme.id", Preference(Preference_String{"light"}));
        f.signInFake({"0xa", "Alice"}, model);
        QCOMPARE(worn, (QStringList{"default", "light"}));
        // Connected after the sign-in, so it runs for the sign-out. At that moment the theme
        // manager still reports "light" while the window has already gone back to "default".
        QObject::connect(&model->authenticated(), &Notifier::changed, [&] {
            QCOMPARE(model->themeManager().themeId(), QStringLiteral("light"));
            QCOMPARE(worn.last(), QStringLiteral("default"));
        });
        finish(model->signOut());
        QCOMPARE(worn, (QStringList{"default", "light", "default"}));

        // Another language builds the content anew, in that language's direction.
        QWidget *before = window->localizationsScope().content();
        f.globalPreferences.language().setLanguagePreference(QStringLiteral("ar"));
        QCOMPARE(window->localizationsScope().languageCode(), QStringLiteral("ar"));
        QVERIFY(window->localizationsScope().content() != before);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        // The layout direction belongs to the whole application, so clearing the choice also
        // resets it for whatever runs later.
        f.globalPreferences.language().setLanguagePreference(std::nullopt);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }
};

// The application has to be a GuardedApplication, because the event handler test casts the running
// instance to that type.
TVM_TEST_ENTRY {
    GuardedApplication app(argc, argv);
    AppStartupTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tst_app_startup

#include "tst_app_startup.moc"
