// Two devices of one account changing the same secret while apart: this
// window over the real core and a second device in the device program, over
// a directory server that goes away and comes back. Whichever syncs first,
// the version replaced stays in the folder's history on both, each device
// hears of it, and the person here opens the other version from the message
// and copies its password.

#include "DeviceProcess.h"
#include "SettingsWindow.h"

#include "ffi/Subscription.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/user/AccountUser.h"
#include "icons/ElidedLabel.h"
#include "model/MessageBuilder.h"
#include "model/user/User.h"
#include "navigation/DialogRoute.h"
#include "secret_actions/SecretActions.h"
#include "settings/dialogs/DetachedSecretView.h"
#include "settings/dialogs/DetachedViewLoader.h"
#include "vault/lists/DocumentsList.h"
#include "vault/view/ViewSecretWithData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "TestEntries.h"

namespace tst_concurrent_edits {

using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

// The device's answer to `command` ("ok ..." or "error ..."), while this
// window's event loop keeps running.
QString answerOf(DeviceProcess &device, const QString &command, int ms = 60000) {
    // The first word of the command is all that identifies its answer: "edit Harbour
    // Harbour-laptop" gives "edit", and the line taken is "ok edit", "ok edit" with more behind
    // it, or one starting with "error edit".
    const QString name = command.section(QLatin1Char(' '), 0, 0);
    device.send(command);
    QElapsedTimer clock;
    clock.start();
    // The wait is cut into short rounds. One long waitFor() would leave this window's own work
    // standing, so each round without an answer is followed by 20 ms of its event loop, until the
    // scaled limit has passed.
    while (clock.elapsed() < tvmtest::scaledMs(ms)) {
        const std::optional<QString> line = device.waitFor(
            [&name](const QString &l) {
                // The "ok" form needs the end of the line or a space after the name, so a command
                // whose name merely begins the same way cannot answer for this one.
                return l == QStringLiteral("ok ") + name ||
                       l.startsWith(QStringLiteral("ok ") + name + QLatin1Char(' ')) ||
                       l.startsWith(QStringLiteral("error ") + name);
            },
            10);
        if (line)
            return *line;
        QTest::qWait(20);
    }
    // This text starts with neither "ok" nor "error", so a caller that checks for "ok ..." fails
    // on it and prints which command went unanswered.
    return QStringLiteral("no answer to ") + name;
}

// Waits for a change of the core library's to end; true once it did.
bool finished(CoreStream<FileProgressEvent> stream) {
    // Both flags are captured by reference and stand before the subscription, so they are
    // destroyed after it.
    bool done = false;
    bool failed = false;
    const Subscription subscription = stream.listen(
        [&done](const FileProgressEvent &event) {
            // Once true, the flag stays true, whatever events follow the final one.
            done = done || event.is<FileProgressEvent_Done>();
        },
        [&failed](std::exception_ptr) { failed = true; });
    // A failure ends the wait early instead of using up the time, and the last condition then
    // turns it into false, as it does for a timeout.
    return QTest::qWaitFor([&] { return done || failed; }, tvmtest::scaledMs(20000)) && done;
}

} // namespace

// One account, one pairing and one server directory serve all the tests here. Each test, and each
// data row, therefore works on a login with a label of its own and must bring the server back
// before it syncs.
class ConcurrentEditsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> _app;
    std::unique_ptr<DeviceProcess> _laptop;
    QTemporaryDir _root;
    QString _serverPath;

    User &user() { return _app->user(); }
    QWidget *window() { return _app->window; }
    // The summary is asked for again at each use and not kept, so a call made after a sync works
    // with the folder as it is then.
    Summary documents() { return user().folders().findDefaultSummary(); }

    // Both devices lose the server, and find it again.
    void serverAway() {
        // The server is a plain directory, so renaming it makes its URL lead nowhere while its
        // contents stay whole. The rename back restores it as it was left.
        QVERIFY(QDir().rename(_serverPath, _serverPath + QStringLiteral(".away")));
    }
    void serverBack() {
        QVERIFY(QDir().rename(_serverPath + QStringLiteral(".away"), _serverPath));
    }

    // A login both devices hold, with its first password.
    QUuid sharedLogin(const QString &label) {
        // The login is created here, sent to the server and fetched by the laptop. A null id
        // stands for a failure at whichever of these steps, so a caller has a single value to
        // check.
        SecretMeta meta;
        meta.kind = SecretType::account;
        meta.label = label;
        meta.lastUpdated = QStringLiteral("2026-12-01T09:00:00.000Z");
        QUuid id;
        const Subscription made =
            user()
                .account()
                .createSecret(documents(), meta,
                              Secret_Account{QStringLiteral("alice"),
                                             QStringLiteral("first"),
                                             QStringLiteral("https://bank.example"),
                                             {}})
                .listen(
                    [&id](const FileProgressEvent &event) {
                        // The new id arrives with the final event. If that event carries none, the
                        // id stays null and the wait below runs out.
                        if (const auto *done = event.as<FileProgressEvent_Done>())
                            id = done->secretId.value_or(QUuid());
                    },
                    [](std::exception_ptr) {});
        if (!QTest::qWaitFor([&id] { return !id.isNull(); }, tvmtest::scaledMs(20000)))
            return {};
        // The order matters: this sync puts the login on the server, and the laptop's sync after
        // it fetches it. The other way round the laptop would have no login of this label to edit.
        finish(user().syncAll());
        const QString synced = answerOf(*_laptop, QStringLiteral("sync"));
        return synced.startsWith(QLatin1String("ok sync")) ? id : QUuid();
    }
    SecretData read(const QUuid &id) {
        return finish(tvmtest::awaited(user().account().readSecret(documents(), id)));
    }
    // This device gives the login a new password, as the edit form saves it.
    bool changePasswordHere(const QUuid &id, const QString &password) {
        const SecretData data = read(id);
        // The stored login is copied and only its password replaced, so that user name, address
        // and metadata stay equal and the password is the one thing the two devices disagree on.
        // The id must belong to an account secret, since the pointer is used unchecked.
        Secret_Account login = *data.secret.as<Secret_Account>();
        login.password = password;
        UpdateSecretRequest request{&user(),   AppContext::location(), documents(), data,
                                    data.meta, Secret(login),          documents()};
        return finish(updateSecretQuiet(std::move(request))).has_value();
    }
    // The messages of this device whose key starts so, for the secret.
    QList<SystemMessagesNotifier::Entry> messagesAbout(const QString &prefix, const QUuid &id) {
        // An entry is a pair of key and message. The prefix separates the kinds of message, so a
        // conflict and an undone deletion of one secret are counted apart; the id is compared
        // without braces, which QUuid::toString() would otherwise add.
        QList<SystemMessagesNotifier::Entry> found;
        for (const auto &entry : user().messages().systemMessages().messages())
            if (entry.first.startsWith(prefix) &&
                entry.first.contains(id.toString(QUuid::WithoutBraces)))
                found << entry;
        return found;
    }
    // The messages, as the app bar's bell opens them.
    void openMessages() {
        QWidget *bell = tvmtest::shown(window(), QStringLiteral("app-bar:messages"));
        QVERIFY(bell);
        // The keyed widget is the frame around the bell, so the click has to go to the button
        // inside it.
        auto *press = bell->findChild<QAbstractButton *>();
        QVERIFY(press);
        QTest::mouseClick(press, Qt::LeftButton);
    }
    void closeDialogs() {
        while (DialogRoute *open = window()->findChild<DialogRoute *>()) {
            // The guarded pointer becomes null when the route is destroyed. Waiting for that
            // before the next search keeps the loop from finding and closing the same route twice.
            QPointer<DialogRoute> closing(open);
            QVERIFY(DialogRoute::closeFrom(open->findChild<QWidget *>()));
            QTRY_VERIFY(!closing);
        }
    }

private slots:
    void initTestCase() {
        // The steps build on each other: the window's account gets the server, the laptop is
        // paired through that server, and only then can it sign in to the account.
        QVERIFY(_root.isValid());
        _app = std::make_unique<SettingsWindow>();
        _serverPath = _root.filePath(QStringLiteral("server"));
        QVERIFY(QDir().mkpath(_serverPath));
        const QString url = QUrl::fromLocalFile(_serverPath).toString();
        finish(user().addServer(url));

        // The laptop joins by pairing through the server.
        QVERIFY(QDir().mkpath(_root.filePath(QStringLiteral("laptop"))));
        _laptop = std::make_unique<DeviceProcess>(
            QStringLiteral(TVM_DEVICE_PROGRAM), _root.filePath(QStringLiteral("laptop")),
            QStringLiteral(R"({"platform":"linux","name":"laptop"})"));
        QVERIFY2(_laptop->start(), qPrintable(_laptop->lastError()));
        // The events are collected in order and looked through afterwards. The vector is declared
        // before the subscription whose callback fills it, so it outlives it.
        std::vector<OfferEvent> events;
        const Subscription offer =
            user()
                .account()
                .startPairingOffer(PairUrl(PairUrl_ServerOriginUrl{url}))
                .listen([&events](const OfferEvent &event) { events.push_back(event); },
                        [](std::exception_ptr) {}, [] {});
        QTRY_VERIFY_WITH_TIMEOUT(!events.empty(), 20000);
        const auto *link = events.front().as<OfferEvent_PairingUrl>();
        QVERIFY(link);
        // The command is sent without waiting for its answer, because this side still has a code
        // to confirm in between. The answer is picked up after the offer has finished.
        _laptop->send(QStringLiteral("accept ") + link->field0);
        // The events are searched again at each call and no pointer is kept, since a further
        // push_back() may move the vector's contents. The result is null until the confirmation
        // event has come.
        const auto confirmOf = [&events]() -> const OfferEvent_Confirm * {
            for (const OfferEvent &event : events)
                if (const auto *confirm = event.as<OfferEvent_Confirm>())
                    return confirm;
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(confirmOf(), 60000);
        const QFuture<void> confirmed = user().account().confirmPairingOffer(confirmOf()->code);
        QTRY_VERIFY_WITH_TIMEOUT(confirmed.isFinished(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(events.back().as<OfferEvent_Finished>(), 30000);
        // The text looked for occurs in "ok accept" and in "error accept" alike, so a refusal ends
        // the wait at once and fails in the check below.
        const std::optional<QString> accepted = _laptop->waitFor(
            [](const QString &line) { return line.contains(QStringLiteral(" accept")); }, 60000);
        QVERIFY(accepted && accepted->startsWith(QStringLiteral("ok accept")));
        const QString signedIn = answerOf(
            *_laptop,
            QStringLiteral("signin %1 %2").arg(user().address(), SettingsWindow::password));
        QVERIFY2(signedIn.startsWith(QLatin1String("ok signin")), qPrintable(signedIn));
    }
    // The laptop may be missing if the setup failed early, hence the check. Both devices are ended
    // here, while the temporary directory they work in still exists; left to the destructors, the
    // directory, declared after them, would go first.
    void cleanupTestCase() {
        if (_laptop)
            _laptop->quit();
        _laptop.reset();
        _app.reset();
    }
    // Qt Test calls this after a failed test or row too, so an open message list or secret view
    // does not stand in the way of the next one.
    void cleanup() { closeDialogs(); }

    void bothEditsAreKeptAndToldOnBothDevices_data() {
        QTest::addColumn<bool>("hereFirst");
        QTest::newRow("this device syncs first") << true;
        QTest::newRow("the laptop syncs first") << false;
    }
    void bothEditsAreKeptAndToldOnBothDevices() {
        QFETCH(bool, hereFirst);
        // The rows share both devices, and the laptop finds the login to edit by its label, so
        // each row needs a different one.
        const QString label = hereFirst ? QStringLiteral("Harbour") : QStringLiteral("Quay");
        const QUuid id = sharedLogin(label);
        QVERIFY(!id.isNull());
        const QString desk = label + QStringLiteral("-desk");
        const QString laptop = label + QStringLiteral("-laptop");

        // Both edits are made while the server is gone, so neither device can learn of the other's
        // change before it has made its own.
        serverAway();
        QVERIFY(changePasswordHere(id, desk));
        QCOMPARE(answerOf(*_laptop, QStringLiteral("edit %1 %2").arg(label, laptop)),
                 QStringLiteral("ok edit"));
        serverBack();

        // Each device syncs twice, so that each meets the other's edit.
        QStringList laptopSyncs;
        // With hereFirst the order is here, laptop, here, laptop, here; otherwise it starts with
        // the laptop. The laptop may meet the other edit in its first or its second sync, so both
        // answers are kept. The last sync is this device's, to take in what the laptop sent.
        if (hereFirst)
            finish(user().syncAll());
        laptopSyncs << answerOf(*_laptop, QStringLiteral("sync"));
        finish(user().syncAll());
        laptopSyncs << answerOf(*_laptop, QStringLiteral("sync"));
        finish(user().syncAll());

        // The laptop's merge named the secret.
        const QString named = QStringLiteral("edit:") + id.toString(QUuid::WithoutBraces);
        QVERIFY2(laptopSyncs.join(QLatin1Char(' ')).contains(named),
                 qPrintable(laptopSyncs.join(QLatin1String(" | "))));
        // Both devices show the same password now; the other is not lost.
        const QString shown = read(id).secret.as<Secret_Account>()->password;
        QVERIFY2(shown == desk || shown == laptop, qPrintable(shown));
        const QString other = shown == desk ? laptop : desk;

        // This device's message names the secret and leads to the other
        // version, which is counted as unseen until it is opened.
        QTRY_COMPARE_WITH_TIMEOUT(messagesAbout(QStringLiteral("urn:tvm:conflict:"), id).size(), 1,
                                  20000);
        const auto [key, message] = messagesAbout(QStringLiteral("urn:tvm:conflict:"), id).front();
        QCOMPARE(message.title, QStringLiteral("Changed on two devices"));
        QCOMPARE(message.subTitle.value_or(QString()), label);
        QVERIFY(MessageBuilder::isUnseenVersion(key, message));

        openMessages();
        QWidget *row = nullptr;
        // The row is found by the message's full key, so the subtitle, tile and action below are
        // looked up within this message and not in another row's test leftovers.
        QTRY_VERIFY((row = tvmtest::shown(window(), QStringLiteral("system-message:") + key)));
        QCOMPARE(tvmtest::byKey<ElidedLabel>(row, QStringLiteral("message-subtitle"))->text(),
                 label);
        QTest::mouseClick(tvmtest::byKey<QWidget>(row, QStringLiteral("message-tile")),
                          Qt::LeftButton);
        QPushButton *open = nullptr;
        QTRY_VERIFY((open = tvmtest::shown<QPushButton>(row, QStringLiteral("message-action"))));
        QCOMPARE(open->text(), QStringLiteral("Open the other version"));
        QTest::mouseClick(open, Qt::LeftButton);

        // The folder as it was at the kept version, the secret among it.
        DocumentsList *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (list = tvmtest::shown<DocumentsList>(window(), QStringLiteral("timeTravelList"))),
            10000);
        int at = -1;
        // The list may still be filling, so its rows are searched afresh on each try until one
        // carries the label.
        QTRY_VERIFY([&] {
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->index(r, 0).data().toString() == label)
                    at = r;
            return at >= 0;
        }());
        // A row has a valid rectangle only once the view has laid it out, and the click needs its
        // centre. The rectangle is in viewport coordinates, which is why the click goes to the
        // viewport.
        QTRY_VERIFY(list->visualRect(list->model()->index(at, 0)).isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(at, 0)).center());

        // Read-only, with the password copied as from any viewed secret.
        ViewSecretWithData *view = nullptr;
        // The search goes through the detached view, so an ordinary secret view elsewhere in the
        // window is not taken for it. It gives null until the loaded secret has its widget.
        QTRY_VERIFY_WITH_TIMEOUT((view = window()->findChild<DetachedSecretView *>()
                                             ? window()
                                                   ->findChild<DetachedSecretView *>()
                                                   ->findChild<ViewSecretWithData *>()
                                             : nullptr),
                                 10000);
        QWidget *cell = nullptr;
        QTRY_VERIFY((cell = tvmtest::shown(view, QStringLiteral("passphrase-cell"))));
        QLineEdit *value = cell->findChild<QLineEdit *>();
        QVERIFY(value);
        // A known text goes on the clipboard first, so the password found there afterwards can
        // only come from the copy. It must be the replaced password, not the one the login shows
        // now.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        value->setFocus(Qt::TabFocusReason);
        QTest::keyClick(value, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::clipboard()->text(), other);

        // Opened: the message stays, as information.
        QTRY_VERIFY(!MessageBuilder::isUnseenVersion(
            key, messagesAbout(QStringLiteral("urn:tvm:conflict:"), id).value(0).second));
        QCOMPARE(messagesAbout(QStringLiteral("urn:tvm:conflict:"), id).size(), 1);
    }

    // A deletion here and an edit on the laptop, made apart: the edit keeps
    // the secret, and both devices say so.
    void aDeletionUndoneByAnEditIsTold() {
        const QString label = QStringLiteral("Pier");
        const QUuid id = sharedLogin(label);
        QVERIFY(!id.isNull());

        serverAway();
        // The deletion has to be complete here before the laptop edits and the server returns, so
        // that the two changes really are made apart.
        QVERIFY(finished(user().account().deleteSecret(documents(), id)));
        QCOMPARE(answerOf(*_laptop, QStringLiteral("edit %1 pier-laptop").arg(label)),
                 QStringLiteral("ok edit"));
        serverBack();

        // The deletion reaches the server first. The laptop's sync then meets it with an edit of
        // its own and reports it as undone, and this device's second sync brings the secret back
        // here.
        finish(user().syncAll());
        const QString laptopSync = answerOf(*_laptop, QStringLiteral("sync"));
        finish(user().syncAll());

        QVERIFY2(laptopSync.contains(QStringLiteral("undone:") + id.toString(QUuid::WithoutBraces)),
                 qPrintable(laptopSync));
        // Reading the secret by its old id shows that it is back on the device that deleted it,
        // with the laptop's password and not the first one.
        QCOMPARE(read(id).secret.as<Secret_Account>()->password, QStringLiteral("pier-laptop"));
        QTRY_COMPARE_WITH_TIMEOUT(messagesAbout(QStringLiteral("urn:tvm:undone:"), id).size(), 1,
                                  20000);
        const auto [key, message] = messagesAbout(QStringLiteral("urn:tvm:undone:"), id).front();
        QCOMPARE(message.title, QStringLiteral("Kept after a deletion"));
        QCOMPARE(message.subTitle.value_or(QString()), label);
        // Nothing is kept in the history that a compaction could take.
        QVERIFY(!MessageBuilder::isUnseenVersion(key, message));

        openMessages();
        QWidget *row = nullptr;
        // The row is looked up by the key taken from the message above, so the title and subtitle
        // checked are those of this secret's message.
        QTRY_VERIFY((row = tvmtest::shown(window(), QStringLiteral("system-message:") + key)));
        QCOMPARE(tvmtest::byKey<ElidedLabel>(row, QStringLiteral("message-title"))->text(),
                 QStringLiteral("Kept after a deletion"));
        QCOMPARE(tvmtest::byKey<ElidedLabel>(row, QStringLiteral("message-subtitle"))->text(),
                 label);
    }
};

TVM_TEST_MAIN(ConcurrentEditsTest)

} // namespace tst_concurrent_edits
#include "tst_concurrent_edits.moc"
