/*
 * Tests the window close, the update button of the home page and the file drop helpers without
 * signing in to an account. The close test puts a host in front of the handler whose sign-out
 * stays suspended on a promise, so quits can be counted on both sides of that wait. The update
 * test feeds a backend with canned answers and watches what the widget shows. The table-driven
 * tests read by name the columns their data functions fill. The dialog opener of the update button
 * is shared between instances, so the test that replaces it also resets it.
 */
#include "tst_layout_parts.h"

#include "AppModelFixture.h"
#include "FakePreferenceStore.h"

#include "controls/SoftwareUpdateButton.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AppLinkHost.h"
#include "model/MessageBuilder.h"
#include "model/SoftwareUpdate.h"
#include "model/preferences/AccountPreferences.h"
#include "onboarding/HomeSoftwareUpdate.h"
#include "root/WindowCloseHandler.h"
#include "shell/FileDropFrame.h"
#include "shell/FileDropLayout.h"

#include "TestSupport.h"
#include "fakes/FakeClock.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace tst_layout_parts {

namespace {

// A model whose sign-out waits until the test lets it finish.
class RecordingHost : public AppLinkHost {
public:
    bool signedIn = false;
    QList<bool> signOuts; // the navigate argument of each call
    // Signing out waits on this promise. The test must start it before the first close and finish
    // it to let a waiting sign-out go on.
    QPromise<void> release;

    std::optional<AccountInfo> signedInAccount() const override {
        if (!signedIn)
            return std::nullopt;
        return AccountInfo{QStringLiteral("0xa0"), QStringLiteral("Alice")};
    }
    void clearListSelection() override {}
    // The call is recorded before the wait, so a test sees it as soon as the close returns. The
    // account stays signed in until the promise finishes, which is the state a second close meets.
    QCoro::Task<void> signOut(bool navigate, QString) override {
        signOuts.append(navigate);
        QFuture<void> done = release.future();
        co_await done;
        signedIn = false;
    }
};

} // namespace

// In the third row the first close is refused and starts the sign-out. The second is accepted and
// quits at once, giving 1, and the finished sign-out quits again, giving 2, with one sign-out in
// total.
void LayoutPartsTest::windowClose_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("closes");
    QTest::addColumn<QList<bool>>("accepted"); // per close
    QTest::addColumn<int>("quitsBeforeSignOut");
    QTest::addColumn<int>("quitsAfterSignOut");
    QTest::addColumn<int>("signOuts");

    QTest::newRow("signed out") << false << 1 << QList<bool>{true} << 1 << 1 << 0;
    QTest::newRow("signed in") << true << 1 << QList<bool>{false} << 0 << 1 << 1;
    QTest::newRow("second close while signing out")
        << true << 2 << QList<bool>{false, true} << 1 << 2 << 1;
}

void LayoutPartsTest::windowClose() {
    QFETCH(bool, signedIn);
    QFETCH(int, closes);
    QFETCH(QList<bool>, accepted);
    QFETCH(int, quitsBeforeSignOut);
    QFETCH(int, quitsAfterSignOut);
    QFETCH(int, signOuts);

    RecordingHost host;
    host.signedIn = signedIn;
    host.release.start();
    int quits = 0;
    WindowCloseHandler handler(host, [&quits] { ++quits; });
    for (int i = 0; i < closes; ++i)
        QCOMPARE(handler.requestClose(), accepted.at(i));
    QCOMPARE(quits, quitsBeforeSignOut);
    QCOMPARE(host.signOuts.size(), signOuts);
    // A sign-out caused by closing the window must not navigate. In the signed-out row the list is
    // empty and the loop checks nothing.
    for (bool navigate : std::as_const(host.signOuts))
        QVERIFY(!navigate);

    // In the signed-out row nothing waits on the promise, so the count stays at 1. In the others
    // the suspended sign-out resumes through the event loop, hence the retrying comparison.
    host.release.finish();
    QTRY_COMPARE(quits, quitsAfterSignOut);
    // Checked again because finishing the sign-out must not start another one.
    QCOMPARE(host.signOuts.size(), signOuts);
}

void LayoutPartsTest::softwareUpdate_data() {
    QTest::addColumn<QString>("answer"); // "newer", "current", "failure"
    QTest::addColumn<bool>("buttonShown");

    QTest::newRow("a newer build") << "newer" << true;
    QTest::newRow("up to date") << "current" << false;
    QTest::newRow("check fails") << "failure" << false;
}

void LayoutPartsTest::softwareUpdate() {
    QFETCH(QString, answer);
    QFETCH(bool, buttonShown);

    FakeClock clock;
    std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(QStringLiteral("en"));
    // Captures the pointer by reference, so the catalogue has to outlive the objects that are
    // handed this function.
    auto texts = [&english]() -> const AppLocalizations & { return *english; };
    MessageBuilder builder(clock, texts);
    FakePreferenceStore store;
    AccountPreferences preferences(store);
    int checks = 0;
    SoftwareUpdate::Backend backend;
    backend.updateCheck = [&checks, answer](const QString &, const QString &) {
        ++checks;
        // The error travels inside the future instead of being thrown from the call, so the widget
        // meets it when it reads the result.
        if (answer == QLatin1String("failure"))
            return QtFuture::makeExceptionalFuture<UpdateStatus>(
                std::make_exception_ptr(std::runtime_error("update service unreachable")));
        UpdateStatus status;
        status.platform = QStringLiteral("linux");
        // The version is the same for "newer" and "current", so this flag alone makes the
        // difference between the two rows.
        status.updateAvailable = answer == QLatin1String("newer");
        status.version = QStringLiteral("2.0.0");
        return QtFuture::makeReadyFuture(status);
    };
    backend.restart = [] { return QtFuture::makeReadyFuture(); };
    backend.openFile = [](const QUrl &) { return true; };
    SoftwareUpdate update(clock, builder, preferences, texts, backend);

    int opened = 0;
    // Counts the openings in place of a real dialog.
    SoftwareUpdateButton::setDialogOpener([&opened](QWidget *) { ++opened; });
    QWidget page;
    auto *widget = new HomeSoftwareUpdate(update, QStringLiteral("42"), &page);
    page.resize(400, 200);
    page.show();
    // Wait for the check to end first. A button that is hidden because no answer has come yet
    // would otherwise pass the rows that expect none.
    QTRY_VERIFY(widget->checked());
    QTRY_COMPARE(widget->button()->isVisible(), buttonShown);
    if (buttonShown) {
        widget->button()->click();
        QCOMPARE(opened, 1);
    }
    // Showing the page again or resizing it checks nothing more.
    page.hide();
    page.resize(500, 300);
    page.show();
    // Runs the events already queued, so a check started by the second show would be counted.
    QTest::qWait(0);
    QCOMPARE(checks, 1);
    // Nothing but the button (and the ring round it, when an earlier test
    // left the keyboard in use): a failed check leaves no message behind.
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The hidden button is still a child, so the count is 1 in the rows that show no button too.
    QCOMPARE(std::count_if(children.begin(), children.end(),
                           [](const QWidget *child) {
                               return child->objectName() != QLatin1String("focus-ring");
                           }),
             1);
    // The opener refers to the local counter, so it is reset before that counter goes out of
    // scope.
    SoftwareUpdateButton::setDialogOpener({});
}

void LayoutPartsTest::dropFrameShape() {
    const CustomRoundedRectangleBorder frame = FileDropFrame::border();
    QCOMPARE(frame.topSide.width, 2.0);
    QCOMPARE(frame.leftSide.color.rgba(), FileDropFrame::color);
    QCOMPARE(frame.borderRadius.topLeft, QSizeF(0, 0));
    QCOMPARE(frame.borderRadius.topRight, QSizeF(0, 0));
    QCOMPARE(frame.borderRadius.bottomLeft, QSizeF(10, 10));
    QCOMPARE(frame.borderRadius.bottomRight, QSizeF(10, 10));

    QWidget zone;
    FileDropFrame painted(&zone);
    painted.setGeometry(0, 0, 100, 60);
    // Mouse events must pass through the frame to what lies beneath it.
    QVERIFY(painted.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage image = painted.grab().toImage();
    // On a 100 by 60 frame these are the middle of the top edge, the middle of the left edge and
    // two corners. The radius of 10 leaves the outermost pixel at (0, 59) unpainted by the border.
    QCOMPARE(image.pixelColor(50, 0).rgba(), FileDropFrame::color);
    QCOMPARE(image.pixelColor(0, 30).rgba(), FileDropFrame::color);
    QCOMPARE(image.pixelColor(0, 0).rgba(), FileDropFrame::color);   // square top
    QVERIFY(image.pixelColor(0, 59).rgba() != FileDropFrame::color); // rounded bottom
}

void LayoutPartsTest::localFilePaths() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    // The target is not created, so this link leads nowhere.
    QFile::link(dir.filePath(QStringLiteral("gone")), dangling);
    const QString link = dir.filePath(QStringLiteral("link"));
    QFile::link(file, link);

    const QStringList paths = FileDropLayout::localFilePaths(
        {QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder), QUrl::fromLocalFile(dangling),
         QUrl(QStringLiteral("https://example.com/a.txt")), QUrl::fromLocalFile(link),
         QUrl::fromLocalFile(QStringLiteral("/dev/null"))});
    // Of six URLs two remain, in the order given. The folder, the dangling link, the web address
    // and the device are dropped, and the good link keeps its own path instead of its target's.
    QCOMPARE(paths, (QStringList{file, link}));
}

} // namespace tst_layout_parts
