// The restart of the application: asked for, it quits through its hook and
// starts the remembered program again, detached, once the event loop ended.
#include "model/AppRestart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "TestEntries.h"
#include "TimeScale.h"

namespace tst_app_restart {

class AppRestartTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        AppRestart &restart = AppRestart::instance();
        restart.setQuit({});
        restart.setLaunch({});
        restart.remember({}, {}, {});
        (void)restart.launchIfRequested();
    }

    // Without a program to start again nothing quits: the person keeps
    // the running application and sees why.
    void aMissingProgramIsAnErrorAndQuitsNothing_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("none remembered") << QString();
        QTest::newRow("gone since") << QStringLiteral("/nonexistent/tolven-marrisca");
        QTest::newRow("not a file") << QDir::tempPath();
    }
    void aMissingProgramIsAnErrorAndQuitsNothing() {
        QFETCH(QString, program);
        AppRestart &restart = AppRestart::instance();
        int quits = 0;
        restart.setQuit([&quits] { ++quits; });
        restart.remember(program, {}, QDir::tempPath());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, restart.request());
        QCOMPARE(quits, 0);
        QVERIFY(!restart.isRequested());
        QVERIFY(restart.launchIfRequested());
    }

    // The real launcher: the same program, the same arguments as they are
    // (no shell between), in the remembered folder, once.
    void theProgramStartsAgainWithItsArgumentsAfterTheQuit() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        AppRestart &restart = AppRestart::instance();
        int quits = 0;
        restart.setQuit([&quits] { ++quits; });
        const QStringList arguments{QStringLiteral("-c"),
                                    QStringLiteral("printf '%s|%s|%s' \"$PWD\" \"$0\" \"$1\" "
                                                   "> started.part && mv started.part started"),
                                    QStringLiteral("tvm:///a link"), QStringLiteral("$(no shell)")};
        restart.remember(QStringLiteral("/bin/sh"), arguments, folder.path());
        QVERIFY(restart.launchIfRequested()); // nothing asked yet
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("started"))));

        restart.request();
        QCOMPARE(quits, 1);
        QVERIFY(restart.isRequested());
        QVERIFY(restart.launchIfRequested());
        QVERIFY(!restart.isRequested());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(QStringLiteral("started"))),
                                 tvmtest::scaledMs(10000));
        QFile started(folder.filePath(QStringLiteral("started")));
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(started.readAll()),
                 folder.path() + QStringLiteral("|tvm:///a link|$(no shell)"));
    }

    void aProgramThatCannotStartIsReported() {
        AppRestart &restart = AppRestart::instance();
        restart.setQuit([] {});
        QStringList seen;
        restart.setLaunch([&seen](const QString &program, const QStringList &arguments,
                                  const QString &folder) {
            seen << program << arguments << folder;
            return false;
        });
        restart.remember(QStringLiteral("/bin/sh"), {QStringLiteral("--x")}, QStringLiteral("/"));
        restart.request();
        QVERIFY(!restart.launchIfRequested());
        QCOMPARE(seen, (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("--x"),
                                    QStringLiteral("/")}));
    }
};

TVM_TEST_MAIN(AppRestartTest)

} // namespace tst_app_restart
#include "tst_app_restart.moc"
