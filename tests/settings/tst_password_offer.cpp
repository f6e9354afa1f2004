// A password changed on another device of the account (the device program)
// reaches this window as an offer at its next sync: the account page and a
// system message name the device, this device keeps opening with its own
// password, and takes the new one only once it is typed here.

#include "DeviceProcess.h"
#include "SettingsWindow.h"

#include "controls/AnimationSwitch.h"
#include "dialogs/PairOffer.h"
#include "dialogs/PairOfferDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/MessageBuilder.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QAbstractButton>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_password_offer {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

const QString manageAccount = QStringLiteral("/settings/account/manage");
// One word: the device program takes the new password as a single word.
const QString newPassword = QStringLiteral("chosen-on-the-laptop-long-enough");

QString fileServer(const QTemporaryDir &root) {
    const QString path = root.filePath(QStringLiteral("server"));
    QDir().mkpath(path);
    return QUrl::fromLocalFile(path).toString();
}

// Whether the account's header opens with `password` now.
QCoro::Task<bool> verifies(User &user, QString password) {
    QFuture<bool> verifying = user.account().verify(password);
    const bool opens = co_await verifying;
    co_return opens;
}

} // namespace

class PasswordOfferTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> _app;

    User &user() { return *_app->model->user(); }
    QWidget *find(const QString &key) { return _app->find(key); }

    // The device joins this window's account through "Connect device".
    bool pair(DeviceProcess &device) {
        _app->goTo(QStringLiteral("/settings/account/devices"));
        if (!QTest::qWaitFor([this] { return find("device:enroll") != nullptr; }, 10000))
            return false;
        QTest::mouseClick(find("device:enroll"), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return find("pair-offer-dialog") != nullptr; }, 10000))
            return false;
        auto *dialog = static_cast<PairOfferDialog *>(find("pair-offer-dialog"));
        QTest::mouseClick(find("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        if (!QTest::qWaitFor([dialog] { return dialog->offer() && dialog->offer()->pairingUrl(); },
                             20000))
            return false;
        device.send(QStringLiteral("accept ") + *dialog->offer()->pairingUrl());
        if (!QTest::qWaitFor([this] { return find("pair-offer:confirm") != nullptr; }, 60000))
            return false;
        QTest::mouseClick(find("pair-offer:confirm"), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return find("pair-offer:joined") != nullptr; }, 60000))
            return false;
        dialog->submitButton()->click();
        return QTest::qWaitFor([this] { return find("pair-offer-dialog") == nullptr; }, 10000);
    }

    // The password-change message among the system messages, by title.
    QString messageTitle() {
        for (const auto &[key, message] : user().messages().systemMessages().messages())
            if (key == MessageBuilder::passwordOfferKey)
                return message.title;
        return {};
    }

    bool opensWith(const QString &password) { return finish(verifies(user(), password)); }

    void typeAndTake(const QString &password) {
        auto *field = byKey<QLineEdit>(find("password-offer"), "password-offer:password");
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, password);
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    void initTestCase() { AnimationSwitch::setEnabled(false); }
    void cleanupTestCase() { _app.reset(); }

    void aPasswordChangedElsewhereIsTakenOnlyOnceTypedHere() {
        _app = std::make_unique<SettingsWindow>();
        QTemporaryDir root;
        const QString server = fileServer(root);
        finish(user().addServer(server));
        QDir().mkpath(root.filePath("laptop"));
        DeviceProcess laptop(QStringLiteral(TVM_DEVICE_PROGRAM), root.filePath("laptop"),
                             QStringLiteral(R"({"platform":"linux","name":"laptop"})"));
        QVERIFY2(laptop.start(), qPrintable(laptop.lastError()));
        QVERIFY(pair(laptop));

        // Nothing waits before the laptop changes the password.
        _app->openPage(manageAccount, QStringLiteral("ManageAccountSettings"));
        finish(user().syncAll());
        QVERIFY(!find("password-offer"));
        const DeviceProcess::Answer opened = laptop.run(
            QStringLiteral("signin %1 %2").arg(user().address(), SettingsWindow::password));
        QVERIFY2(opened.ok, qPrintable(opened.text));
        QVERIFY(laptop.run(QStringLiteral("password ") + newPassword).ok);
        QVERIFY(laptop.run(QStringLiteral("sync")).ok);
        laptop.quit();

        // At the next sync the page and a message name the laptop; this
        // device still opens with its own password.
        finish(user().syncAll());
        const QString told = AppContext::intl().passwordOfferTitle(QStringLiteral("laptop"));
        QTRY_VERIFY(find("password-offer"));
        QCOMPARE(byKey<QLabel>(find("password-offer"), "password-offer:title")->text(), told);
        QCOMPARE(byKey<QLabel>(find("password-offer"), "password-offer:text")->text(),
                 QStringLiteral("This device still opens with its previous password until the "
                                "new one is typed in the account settings."));
        QTRY_COMPARE(messageTitle(), told);
        QVERIFY(opensWith(SettingsWindow::password));
        QVERIFY(!opensWith(newPassword));

        // A wrong password is refused and changes nothing.
        typeAndTake(QStringLiteral("not what the laptop chose"));
        QTRY_VERIFY(find("password-offer:error"));
        QCOMPARE(byKey<QLabel>(find("password-offer"), "password-offer:error")->text(),
                 AppContext::intl().passwordIsNotCorrect());
        QVERIFY(find("password-offer"));
        QVERIFY(opensWith(SettingsWindow::password));
        QVERIFY(!opensWith(newPassword));

        // The right one is taken: the toast, the offer and its message gone,
        // and only the new password opens.
        typeAndTake(newPassword);
        QTRY_COMPARE_WITH_TIMEOUT(_app->toastText(),
                                  QStringLiteral("Account password was changed."), 20000);
        QTRY_VERIFY(!find("password-offer"));
        QTRY_COMPARE(messageTitle(), QString());
        QVERIFY(opensWith(newPassword));
        QVERIFY(!opensWith(SettingsWindow::password));
        _app.reset();
    }
};

TVM_TEST_MAIN(PasswordOfferTest)

} // namespace tst_password_offer
#include "tst_password_offer.moc"
