// The QR scanner dialog over a real main navigator: a table of what the
// scanner reports against how the dialog ends, and the real scanner on a
// machine without a camera.
#include "RoutedWindow.h"
#include "TaskProbe.h"
#include "TestSupport.h"
#include "fakes/FakeBarcodeScanner.h"

#include "controls/Messenger.h"
#include "dialogs/ScanBarcodeDialog.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/build/PackageData.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "TestEntries.h"

namespace tst_scan_barcode_dialog {

namespace {

using Window = tvmtest::RoutedWindow;
using Outcome = std::shared_ptr<tvmtest::TaskProbe<std::optional<QString>>>;

// Shows the three ways a validator can answer: no value accepts the code, a text refuses it and is
// the message to show, and an exception has its message shown in the same way. It finishes without
// suspending.
QCoro::Task<std::optional<QString>> otpOnly(QString text) {
    if (text == QStringLiteral("throw"))
        throw std::runtime_error("The check failed.");
    if (text.startsWith(QStringLiteral("otpauth:")))
        co_return std::nullopt;
    co_return QStringLiteral("Not an authenticator.");
}

// Counts finished slowAccept checks over the whole run. The slow row of events() raises it too, so
// closedFromOutside compares with the value it found at its start.
int slowAnswers = 0;

// Accepts any text, but only after 30 ms, which leaves time to send another code or close the
// dialog while the check is pending. The count goes up after the wait, so it shows that the check
// ran to its end even when the dialog is gone.
QCoro::Task<std::optional<QString>> slowAccept(QString) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(30);
    co_await timer;
    ++slowAnswers;
    co_return std::nullopt;
}

// Any other name, including the null string of the rows without a validator, gives an empty
// BarcodeValidator; the dialog then takes the first QR text as it is.
BarcodeValidator validatorNamed(const QString &name) {
    if (name == QStringLiteral("otp"))
        return otpOnly;
    if (name == QStringLiteral("slow"))
        return slowAccept;
    return {};
}

// No message gives a null string, so callers can compare the text with an empty one instead of
// testing the widget first.
QString messageText(QWidget *message) {
    return message ? tvmtest::byKey<QLabel>(message, QStringLiteral("message:text"))->text()
                   : QString();
}

QString bannerText() {
    return messageText(Messenger::of(RootNavigator::main())->banner());
}

// Toasts are looked up by object name below the window's scope, while the banner is reached
// through the main navigator's Messenger.
QString errorToastText(Window &w) {
    return messageText(w.scope.findChild<QWidget *>(QStringLiteral("toast:error")));
}

} // namespace

// The table and closedFromOutside drive a fake: the dialog is opened without being handed a
// scanner, and the test then picks up the one it made through source.last. The last test has no
// fake source and so meets the real scanner.
class ScanBarcodeDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private Q_SLOTS:
    void initTestCase() {
        // The tests compare message texts such as "No camera was found.", so the language is fixed
        // to English.
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        PackageData::instance().initialize(tvmtest::testPackage());
    }

    // Each event is "FORMAT:TEXT" for a detected code, "transient" or
    // "fatal" for a failure; all of them arrive in one turn of the loop.
    void events_data() {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("result"); // null: closed with nothing
        QTest::addColumn<bool>("banner");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("restarts");
        const QString otp = QStringLiteral("otpauth://totp/a?secret=JBFHX9CSUMMI2IFV");
        // A null string stands for "no answer" in the result column. An empty but non-null string
        // is a real answer, which is how the empty QR code differs from a barcode that closes the
        // dialog with nothing.
        const QString none;
        QTest::newRow("qr without validator") << none << QStringList{"qrCode:hello"} << true
                                              << QStringLiteral("hello") << false << none << 0;
        QTest::newRow("empty qr without validator")
            << none << QStringList{"qrCode:"} << true << QStringLiteral("") << false << none << 0;
        QTest::newRow("validator accepts")
            << "otp" << QStringList{"qrCode:" + otp} << true << otp << false << none << 0;
        QTest::newRow("validator refuses, scanning goes on")
            << "otp" << QStringList{"qrCode:https://example.com"} << false << none << false
            << QStringLiteral("Not an authenticator.") << 0;
        // otpOnly answers without waiting, so the refusal of "plain" is over before the second
        // code is emitted and that code is checked in turn. In the slow row below, the first check
        // is still pending at that point.
        QTest::newRow("refused, then a good one")
            << "otp" << QStringList{"qrCode:plain", "qrCode:" + otp} << true << otp << false
            << QStringLiteral("Not an authenticator.") << 0;
        QTest::newRow("validator throws") << "otp" << QStringList{"qrCode:throw"} << false << none
                                          << false << QStringLiteral("The check failed.") << 0;
        QTest::newRow("codes while a check is pending are ignored")
            << "slow" << QStringList{"qrCode:first", "qrCode:second"} << true
            << QStringLiteral("first") << false << none << 0;
        QTest::newRow("ean-13") << none << QStringList{"ean13:4006381333931"} << true << QString()
                                << false << none << 0;
        // otpOnly would refuse this number with a message. The expected empty toast therefore
        // means that a code of another format closes the dialog without the validator being asked.
        QTest::newRow("ean-13 with validator") << "otp" << QStringList{"ean13:4006381333931"}
                                               << true << QString() << false << none << 0;
        QTest::newRow("transient restarts")
            << none << QStringList{"transient"} << false << none << false << none << 1;
        QTest::newRow("three transients, then a code")
            << none << QStringList{"transient", "transient", "transient", "qrCode:hello"} << true
            << QStringLiteral("hello") << false << none << 3;
        // Three restarts are the limit: the first three failures each start the scanner again,
        // making four starts in all, and the fourth ends the dialog with the failure's text in the
        // banner.
        QTest::newRow("fourth transient is fatal")
            << none << QStringList{"transient", "transient", "transient", "transient"} << true
            << QString() << true << none << 3;
        QTest::newRow("fatal") << none << QStringList{"fatal"} << true << QString() << true << none
                               << 0;
        QTest::newRow("two codes in one turn")
            << none << QStringList{"qrCode:one", "qrCode:two"} << true << QStringLiteral("one")
            << false << none << 0;
        // Once a code has settled the answer, a later failure must neither change it nor raise the
        // banner.
        QTest::newRow("code, then a failure") << none << QStringList{"qrCode:one", "fatal"} << true
                                              << QStringLiteral("one") << false << none << 0;
    }
    void events() {
        QFETCH(QString, validator);
        QFETCH(QStringList, events);
        QFETCH(bool, closes);
        QFETCH(QString, result);
        QFETCH(bool, banner);
        QFETCH(QString, toast);
        QFETCH(int, restarts);

        // Declared before the window, so it is destroyed after it and outlives the dialogs the
        // window holds.
        FakeBarcodeScannerSource source;
        Window w;
        // A dialog below the scanner, which the scanner's close must leave alone.
        DialogRoute *below =
            DialogRoute::push(QStringLiteral("below"), DialogRoute::Kind::modal, new QWidget);
        QPointer<DialogRoute> belowAlive(below);
        // The dialog and its scanner must exist as soon as this call returns: the lookups below do
        // not wait.
        Outcome outcome = tvmtest::probe(openScanBarcodeDialog(validatorNamed(validator)));
        auto *route = w.scope.findChild<DialogRoute *>(QStringLiteral("scan-bar-code"));
        QVERIFY(route);
        QPointer<ScanBarcodeDialog> dialog = qobject_cast<ScanBarcodeDialog *>(
            tvmtest::byKey<QWidget>(route, QStringLiteral("scan-bar-code-dialog")));
        QVERIFY(dialog);
        QVERIFY(source.last);
        QCOMPARE(source.last->starts, 1);
        // A guarded pointer turns null when the scanner is deleted, which is how the test later
        // sees that the camera was let go.
        QPointer<FakeBarcodeScanner> scanner = source.last;

        for (const QString &event : events) {
            // The scanner has to survive until the last event, even if an earlier one already
            // settled the dialog. Its deletion may not happen inside the signal handler, where the
            // emitting object would be destroyed under its own call.
            QVERIFY(scanner);
            if (event == QStringLiteral("transient") || event == QStringLiteral("fatal")) {
                // A failed scanner is no longer running. Clearing the flag by hand makes the later
                // check of running meaningful: it can be true again only if the dialog restarted
                // the scanner.
                scanner->running = false;
                emit scanner->failed(QStringLiteral("Camera trouble"),
                                     event == QStringLiteral("transient"));
            } else {
                // Only the first colon separates format and text, so an otpauth address keeps its
                // own. For "qrCode:" the colon is at 6 and mid(7) gives an empty text.
                const qsizetype colon = event.indexOf(u':');
                emit scanner->detected(event.left(colon), event.mid(colon + 1));
            }
        }

        if (closes) {
            QTRY_VERIFY(outcome->done);
            // There are two layers here: the outer one says that the task delivered a value, the
            // inner one is the dialog's answer, which may be empty.
            QVERIFY(outcome->value);
            QCOMPARE(outcome->value->has_value(), !result.isNull());
            if (!result.isNull())
                QCOMPARE(**outcome->value, result);
            // The camera goes with the dialog; nothing below it closed.
            QTRY_VERIFY(!scanner);
            QVERIFY(belowAlive && !belowAlive->isResolved());
        } else {
            if (!toast.isEmpty())
                QTRY_COMPARE(errorToastText(w), toast);
            // One more round of events gives a wrongly scheduled close the chance to happen before
            // the dialog is found still open.
            QCoreApplication::processEvents();
            QVERIFY(!outcome->done);
            QVERIFY(scanner && scanner->running);
            QCOMPARE(dialog->restarts(), restarts);
        }
        // The first start plus the restarts, also for rows that close: three transients and then a
        // code make 4.
        QCOMPARE(source.starts, 1 + restarts);
        QCOMPARE(bannerText(), banner ? QStringLiteral("Camera trouble") : QString());
        if (closes && toast.isEmpty())
            QCOMPARE(errorToastText(w), QString());
        // Restarts reuse the same scanner; a second one is not created.
        QCOMPARE(source.created, 1);
    }

    // The back button, or anything else that takes the route away, lets the
    // camera go; a check answering after that does nothing.
    void closedFromOutside() {
        FakeBarcodeScannerSource source;
        Window w;
        const int answered = slowAnswers;
        Outcome outcome = tvmtest::probe(openScanBarcodeDialog(slowAccept));
        QPointer<FakeBarcodeScanner> scanner = source.last;
        QVERIFY(scanner);
        // This leaves slowAccept waiting for 30 ms. The route is closed in the same turn, so the
        // answer finds the dialog already closed.
        emit scanner->detected(QStringLiteral("qrCode"), QStringLiteral("late"));
        auto *route = w.scope.findChild<DialogRoute *>(QStringLiteral("scan-bar-code"));
        QVERIFY(route);
        QVERIFY(route->close());
        QTRY_VERIFY(outcome->done);
        // Closing the route from outside ends the task normally with an empty answer, not with an
        // exception.
        QCOMPARE(*outcome->value, std::optional<QString>());
        QTRY_VERIFY(!scanner);
        // The slow check's answer comes and must change nothing.
        QTRY_COMPARE(slowAnswers, answered + 1);
        // The counter rises just before the check returns, so the events are run once more to let
        // anything that follows from its answer take place.
        QCoreApplication::processEvents();
        QCOMPARE(errorToastText(w), QString());
        QCOMPARE(bannerText(), QString());
    }

    // Without a camera the real scanner fails for good: the dialog closes
    // with nothing and the banner says why.
    void realScannerWithoutCamera() {
        // With a camera the scanner would start and the dialog stay open, so there would be no
        // failure to wait for.
        if (barcodeScannerSource().available())
            QSKIP("this machine has a camera");
        Window w;
        Outcome outcome = tvmtest::probe(openScanBarcodeDialog());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(*outcome->value, std::optional<QString>());
        // The banner is read after the dialog has finished, so the message must outlive it.
        QCOMPARE(bannerText(), QStringLiteral("No camera was found."));
    }
};

TVM_TEST_MAIN(ScanBarcodeDialogTest)

} // namespace tst_scan_barcode_dialog
#include "tst_scan_barcode_dialog.moc"
