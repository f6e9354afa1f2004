// The messages panel against the real core library: messages written by the
// application's own writer show, "Clear" deletes them and asks to close.
#include "Settled.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include "corelib_abi.h"
#include "dialogs/messages/SystemMessage.h"
#include "dialogs/messages/SystemMessages.h"
#include "dialogs/messages/SystemMessagesList.h"
#include "dialogs/messages/SystemMessagesPanel.h"
#include "fakes/FakeBannerPresenter.h"
#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/Clock.h"
#include "model/MessageBuilder.h"
#include "model/user/User.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_messages_core {

namespace {

using tvmtest::settled;

} // namespace

class MessagesCoreTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _documents;
    std::shared_ptr<ApplicationImpl> _application;

private slots:
    void initTestCase() {
        QVERIFY(_documents.isValid());
        settled(CoreLib::init());
        _application = ApplicationImpl::create(_documents.path());
        settled(_application->bootup(QStringLiteral("{}")));
    }

    void writtenMessagesShowAndClear() {
        std::shared_ptr<AccountUser> handle = AccountUserImpl::create();
        const SignInResponse response = settled(
            handle->signUp(QStringLiteral("Messages"), QStringLiteral("correct horse battery"),
                           false, QStringLiteral("Documents"), QStringLiteral("Archive"),
                           QStringLiteral("Authenticator"), QStringLiteral("Contacts")));
        std::unique_ptr<User> user = User::fromResponse(handle, response);
        QCoro::waitFor(user->login(response));

        const auto english = lookupAppLocalizations(QStringLiteral("en"));
        const MessageBuilder builder(Clock::system(),
                                     [&english]() -> const AppLocalizations & { return *english; });
        FakeBannerPresenter banner;
        SystemMessagesPanel panel(*user, &banner);
        QSignalSpy closing(&panel, &SystemMessagesPanel::closeRequested);
        panel.resize(600, 500);
        panel.show();
        QCOMPARE(panel.action()->text(), QStringLiteral("Close"));

        const QString server = QStringLiteral("https://sync.example.org");
        QCoro::waitFor(builder.syncError(user->messages(), Origin{server, server},
                                         QStringLiteral("  connection REFUSED ")));
        UpdateStatus update;
        update.updateAvailable = true;
        update.version = QStringLiteral("1.4.0");
        QCoro::waitFor(builder.softwareUpdate(user->messages(), update));

        QTRY_VERIFY(panel.messages()->list());
        QTRY_COMPARE(panel.messages()->list()->rows().size(), 2);
        auto *failure = tvmtest::byKey<SystemMessage>(
            &panel, QStringLiteral("system-message:") + MessageBuilder::syncErrorKey(server));
        QVERIFY(!failure->isRead());
        tvmtest::byKey<SystemMessage>(&panel, QStringLiteral("system-message:") +
                                                  MessageBuilder::softwareUpdateKey);
        // The counts come from the core library's stream.
        QTRY_COMPARE_WITH_TIMEOUT(panel.action()->text(), QStringLiteral("Clear"), 20000);

        panel.action()->click();
        QTRY_COMPARE_WITH_TIMEOUT(closing.size(), 1, 20000);
        QVERIFY(banner.errors.isEmpty());
        QVERIFY(!panel.messages()->list());
        QVERIFY(user->messages().systemMessages().messages().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(panel.action()->text(), QStringLiteral("Close"), 20000);

        QCoro::waitFor(user->logout());
        settled(handle->signOut());
    }

    // The revoked device's message, a failure that names the server and a
    // message kept from before all show the server without its password.
    void messagesNameServersWithoutTheirPassword() {
        std::shared_ptr<AccountUser> handle = AccountUserImpl::create();
        const SignInResponse response = settled(
            handle->signUp(QStringLiteral("Revoked"), QStringLiteral("correct horse battery"),
                           false, QStringLiteral("Documents"), QStringLiteral("Archive"),
                           QStringLiteral("Authenticator"), QStringLiteral("Contacts")));
        std::unique_ptr<User> user = User::fromResponse(handle, response);
        QCoro::waitFor(user->login(response));
        const auto english = lookupAppLocalizations(QStringLiteral("en"));
        const MessageBuilder builder(Clock::system(),
                                     [&english]() -> const AppLocalizations & { return *english; });

        const QString office = QStringLiteral("https://ada:hunter2@dav.example/office/");
        const QString home = QStringLiteral("https://ada:hunter2@home.example/dav");
        QCoro::waitFor(builder.syncError(user->messages(), Origin{office, office},
                                         QStringLiteral(CORELIB_DEVICE_REVOKED)));
        QCoro::waitFor(builder.syncError(user->messages(), Origin{home, home},
                                         QStringLiteral("no answer from ") + home));
        SysMessage kept;
        kept.title = QStringLiteral("Sync failed");
        kept.subTitle = QStringLiteral("https://bo:hunter2@old.example/");
        kept.content = QStringLiteral("Old text naming https://bo:hunter2@old.example/.");
        QCoro::waitFor(user->messages().insertMessage(QStringLiteral("kept"), kept));

        FakeBannerPresenter banner;
        SystemMessagesPanel panel(*user, &banner);
        panel.resize(600, 500);
        panel.show();
        QTRY_VERIFY(panel.messages()->list());
        QTRY_COMPARE(panel.messages()->list()->rows().size(), 3);
        QStringList shown;
        for (SystemMessage *row : panel.findChildren<SystemMessage *>()) {
            for (QLabel *label : row->findChildren<QLabel *>())
                shown << label->text();
            for (ElidedLabel *label : row->findChildren<ElidedLabel *>())
                shown << label->text();
        }
        const QString all = shown.join(u'\n');
        QVERIFY2(!all.contains(QStringLiteral("hunter2")), qPrintable(all));
        auto *revoked = tvmtest::byKey<SystemMessage>(
            &panel, QStringLiteral("system-message:") + MessageBuilder::syncErrorKey(office));
        QCOMPARE(tvmtest::byKey<ElidedLabel>(revoked, QStringLiteral("message-title"))->text(),
                 english->deviceRevokedHere());
        auto *subtitle = tvmtest::byKey<ElidedLabel>(revoked, QStringLiteral("message-subtitle"));
        QCOMPARE(subtitle->text(), QStringLiteral("https://ada@dav.example/office/"));
        // In a right-to-left page the address still reads left to right, its
        // "/" last.
        panel.setLayoutDirection(Qt::RightToLeft);
        QTRY_VERIFY(subtitle->isRightToLeft());
        QVERIFY(tvmtest::drawnInItsOwnDirection(*subtitle));
        panel.setLayoutDirection(Qt::LeftToRight);
        QVERIFY2(all.contains(QStringLiteral("No answer from https://ada@home.example/dav")),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("https://bo@old.example/")), qPrintable(all));

        QCoro::waitFor(user->logout());
        settled(handle->signOut());
    }
};

TVM_TEST_MAIN(MessagesCoreTest)

} // namespace tst_messages_core
#include "tst_messages_core.moc"
