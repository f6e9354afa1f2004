// The messages, software-update and release-notes dialogs on a real main
// navigator, with the user model over the recording account fake.
#include "AppModelFixture.h"
#include "LoopbackHttpServer.h"
#include "TaskProbe.h"
#include "RoutedWindow.h"
#include "TestSupport.h"

#include "controls/SoftwareUpdateFlow.h"
#include "dialogs/AppDialogOpeners.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/ErrorReportDialog.h"
#include "dialogs/messages/ActionForMesageUrn.h"
#include "dialogs/messages/ReleaseNotesDialog.h"
#include "dialogs/messages/ReleaseNotesView.h"
#include "dialogs/messages/SoftwareUpdateDialog.h"
#include "dialogs/messages/SystemMessagesButton.h"
#include "dialogs/messages/SystemMessagesDialog.h"
#include "dialogs/messages/SystemMessagesPanel.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/Detached.h"
#include "model/MessageBuilder.h"
#include "model/OrderedJson.h"
#include "model/user/User.h"
#include "navigation/DialogRoute.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "shell/RouterConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "TestEntries.h"

namespace tst_message_dialogs {

using tvmtest::AppModelFixture;

namespace {

using Window = tvmtest::RoutedWindow;

// The level and the read flag are not set here, so they keep the defaults of SysMessage. The tests
// that need a count of unread messages set it themselves.
SysMessage unread(const QString &title) {
    SysMessage message;
    message.title = title;
    message.content = QStringLiteral("Body");
    return message;
}

} // namespace

// Each test builds its own Window, so routes and dialogs left open by one test never show up in
// the next. Only the catalogue is shared: it is made once and lives as long as the test object.
class MessageDialogsTest : public QObject {
    Q_OBJECT
    // The catalogue the pages read, as the application loads it.
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    // Qt Test runs this slot once, before the first test, so the English texts compared below,
    // such as "Clear", are loaded before any dialog is built.
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
    }

    void messagesButtonOpensTheDialog() {
        Window w;
        w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        User *user = w.fixture.model->user();
        QVERIFY(user);
        user->messages().systemMessages().setMessages(
            {{QStringLiteral("urn:tvm:note"), unread(QStringLiteral("Note"))}});
        // The count is set by hand beside the list, since the button takes only the count. It has
        // to agree with the single unread message set above.
        SysMessageCount count;
        count.total = 1;
        count.unread = 1;
        count.unreadInfo = 1;
        user->messages().count().setCurrent(count);

        // The bar is a separate top-level widget and no child of the window's navigator. The
        // dialog is still expected under that navigator, so the button must reach it by another
        // way than its parents.
        QWidget bar;
        auto *button = new SystemMessagesButton(user->messages().count(), &bar);
        bar.show();
        auto *press = button->findChild<QAbstractButton *>();
        QVERIFY(press);
        press->click();
        QTRY_VERIFY(w.navigator->findChild<SystemMessagesDialog *>());
        auto *dialog = w.navigator->findChild<SystemMessagesDialog *>();
        QVERIFY(tvmtest::byKey<QWidget>(dialog, QStringLiteral("system-message:urn:tvm:note")));
        QCOMPARE(dialog->panel()->action()->text(), QStringLiteral("Clear"));

        // One press has two effects to check: the dialog goes away, and the user model's list is
        // empty afterwards.
        dialog->panel()->action()->click();
        QTRY_VERIFY(!w.navigator->findChild<SystemMessagesDialog *>());
        QVERIFY(user->messages().systemMessages().messages().isEmpty());
    }

    void installOpensTheUpdateDialog() {
        Window w;
        w.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        // The caller owns the returned widget, hence the unique_ptr. The cast relies on the update
        // key giving a button, and click() works although the button is never shown.
        std::unique_ptr<QWidget> install(actionForMesageUrn(MessageBuilder::softwareUpdateKey));
        static_cast<QAbstractButton *>(install.get())->click();
        QTRY_VERIFY(w.navigator->findChild<SoftwareUpdateDialog *>());
        QVERIFY(w.navigator->findChild<SoftwareUpdateDialog *>()->flow());
    }

    void releaseNotesThroughTheModelsOpener() {
        Window w;
        tvmtest::LoopbackHttpServer server;
        // The blanks at both ends are there to be trimmed: the label is expected to read "Faster
        // sync." without them.
        server.body = "  Faster sync.  ";
        AppDialogOpeners openers;
        // The result is not waited for here. The test polls for the dialog instead and leaves it
        // open when it ends.
        detached(openers.openReleaseNotesDialog(server.url(), QStringLiteral("1.4.0")),
                 QStringLiteral("open the release notes"));
        QTRY_VERIFY(w.navigator->findChild<ReleaseNotesDialog *>());
        auto *dialog = w.navigator->findChild<ReleaseNotesDialog *>();
        // The dialog appears before the server has answered, so the label with the text gets a
        // wait of its own.
        QTRY_VERIFY(dialog->findChild<QLabel *>(QStringLiteral("release-notes-text")));
        QCOMPARE(tvmtest::byKey<QLabel>(dialog, QStringLiteral("release-notes-text"))->text(),
                 QStringLiteral("Faster sync."));
    }

    // The error report and the release notes stand on general routes: only
    // their own controls close them (their button, a tap beside them), never
    // Escape.
    void errorReportAndReleaseNotesAreGeneralRoutes() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.scope));
        AppDialogOpeners openers;
        // The probe keeps the state of the pending call, so the test can ask at each step whether
        // the dialog has finished and with what result.
        auto report = tvmtest::probe(openers.openErrorReportDialog(true, OrderedJson()));
        QTRY_VERIFY(w.dialogs().findChild<DialogRoute *>(QStringLiteral("error-report")));
        auto *route = w.dialogs().findChild<DialogRoute *>(QStringLiteral("error-report"));
        QCOMPARE(route->kind(), DialogRoute::Kind::general);
        QTest::keyClick(route, Qt::Key_Escape);
        QVERIFY(!report->done);
        // The point is in the scaffold's own coordinates, close to its top left corner and so
        // beside the dialog's content. The call then ends with a value that holds an empty
        // optional: it completed, but no choice was made.
        QTest::mouseClick(route->findChild<DialogScaffold *>(), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(report->done);
        QVERIFY(report->value && !report->value->has_value());

        tvmtest::LoopbackHttpServer server;
        server.body = "Notes.";
        detached(openers.openReleaseNotesDialog(server.url(), QStringLiteral("1.4.0")),
                 QStringLiteral("open the release notes"));
        QTRY_VERIFY(w.dialogs().findChild<DialogRoute *>(QStringLiteral("release-notes")));
        route = w.dialogs().findChild<DialogRoute *>(QStringLiteral("release-notes"));
        QCOMPARE(route->kind(), DialogRoute::Kind::general);
        // Only the Escape half is checked for this route. It stays unresolved and goes down with
        // the window.
        QTest::keyClick(route, Qt::Key_Escape);
        QVERIFY(!route->isResolved());
    }
};

TVM_TEST_MAIN(MessageDialogsTest)

} // namespace tst_message_dialogs
#include "tst_message_dialogs.moc"
