// Timed clearing of copied secrets on the application's real clipboard.
#include "helpers/AppClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

#include "TestEntries.h"

namespace tst_app_clipboard {

using namespace std::chrono_literals;

class AppClipboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppClipboard> _clipboard;
    // Lines passed to the warning callback, emptied by init() so that a test sees its own.
    QStringList _warnings;

    static QClipboard *system() { return QGuiApplication::clipboard(); }

private Q_SLOTS:
    void init() {
        system()->setText(QStringLiteral("before"));
        _warnings.clear();
        // One second of time-out lasts 10 ms here.
        _clipboard = std::make_unique<AppClipboard>(
            system(), [this](const QString &line) { _warnings << line; }, 10ms);
    }
    void cleanup() { _clipboard.reset(); }

    // A's one second lasts 10 ms and B's hundred last 1000 ms, which leaves a wide gap in which
    // A's timer has fired and B's has not.
    void laterCopyIsClearedOnlyByItsOwnTimer() {
        _clipboard->setTextTimeout(QStringLiteral("A"), 1);
        _clipboard->setTextTimeout(QStringLiteral("B"), 100);
        QCOMPARE(_clipboard->pendingClears(), 2);
        // A's timer has fired and found B: B stays.
        QTRY_COMPARE(_clipboard->pendingClears(), 1);
        QCOMPARE(system()->text(), QStringLiteral("B"));
        QTRY_COMPARE(_clipboard->pendingClears(), 0);
        QCOMPARE(system()->text(), QString());
    }

    // The timer still runs out and stops being pending, but it must compare the clipboard with its
    // own text before clearing.
    void anotherProgramsTextIsLeft() {
        _clipboard->setTextTimeout(QStringLiteral("secret"), 1);
        system()->setText(QStringLiteral("copied elsewhere"));
        QTRY_COMPARE(_clipboard->pendingClears(), 0);
        QCOMPARE(system()->text(), QStringLiteral("copied elsewhere"));
    }

    void disabledTimeout_data() {
        QTest::addColumn<int>("seconds");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
    }
    // The text is still copied; there is just no timer to clear it, and the warning says so.
    void disabledTimeout() {
        QFETCH(int, seconds);
        _clipboard->setTextTimeout(QStringLiteral("secret"), seconds);
        QCOMPARE(system()->text(), QStringLiteral("secret"));
        QCOMPARE(_clipboard->pendingClears(), 0);
        QCOMPARE(_warnings, QStringList{QStringLiteral("clipboard timeout is disabled")});
    }

    void secretCopiesAreConcealed() {
        QSignalSpy copied(_clipboard.get(), &AppClipboard::copied);
        _clipboard->setTextTimeout(QStringLiteral("secret"), 60);
        const QMimeData *data = system()->mimeData();
        QCOMPARE(data->text(), QStringLiteral("secret"));
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        // Qt on Windows turns a MIME name of this form into the native clipboard format named in
        // its value.
        QVERIFY(
            data->hasFormat(QStringLiteral("application/x-qt-windows-mime;value="
                                           "\"ExcludeClipboardContentFromMonitorProcessing\"")));

        // An ordinary copy carries none of the concealing formats. Both copies emit copied(), and
        // the last signal must name the widget handed to setText().
        QWidget page;
        _clipboard->setText(QStringLiteral("https://example.org"), &page);
        data = system()->mimeData();
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(copied.count(), 2);
        QCOMPARE(copied.last().at(0).value<QWidget *>(), &page);
    }

    // A thousand seconds last 10 s here, so the clearing seen at once cannot come from the timer.
    void quittingClearsPendingSecrets() {
        _clipboard->setTextTimeout(QStringLiteral("A"), 1000);
        // Emits the signal without ending the application; the direct connection means the
        // handlers have run when the call returns.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(system()->text(), QString());
        QCOMPARE(_clipboard->pendingClears(), 0);

        // The clearing on demand keeps the same rule as the timer: text that has replaced the
        // secret stays.
        _clipboard->setTextTimeout(QStringLiteral("B"), 1000);
        system()->setText(QStringLiteral("copied elsewhere"));
        _clipboard->clearPendingSecrets();
        QCOMPARE(system()->text(), QStringLiteral("copied elsewhere"));
    }
};

TVM_TEST_MAIN(AppClipboardTest)

} // namespace tst_app_clipboard
#include "tst_app_clipboard.moc"
