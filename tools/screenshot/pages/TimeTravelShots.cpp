/*
 * Brings the signed-in account to the point where the time-travel dialog can be pictured, by
 * creating a folder of secrets, changing one and working through the folder's event page. Each
 * step feeds the next: the id from the creation is used to read the secret back, what was read
 * goes into the update, and the newest event supplies the key that names the menu action. The
 * pages and the dialog are found by searching the main window, so waits stand between an action
 * and the search for its result. Where a needed result is missing, the coroutine ends early
 * without an error and leaves the window as it is.
 */
#include "TimeTravelShots.h"

#include "Shot.h"

#include "ffi/api/user/AccountUser.h"
#include "model/user/User.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "secret_actions/SecretActions.h"
#include "settings/account/folders/FolderEvents.h"
#include "settings/account/folders/FolderEventsModel.h"
#include "vault/lists/DocumentsList.h"

#include <QAction>
#include <QCoro/QCoroFuture>
#include <QMenu>
#include <QTest>

namespace {

// Every login made here gets the same password. For the bank login the later update replaces it,
// which is what makes the old and the current state differ.
NewSecret login(const QString &label, const QString &user, const QString &url) {
    NewSecret secret;
    secret.meta.kind = SecretType::account;
    secret.meta.label = label;
    secret.meta.lastUpdated = QStringLiteral("2024-05-01T09:30:00.000Z");
    secret.secret = Secret(Secret_Account{user, QStringLiteral("Harbour 7 lantern oboe"), url, {}});
    return secret;
}

NewSecret note(const QString &label, const QString &text) {
    NewSecret secret;
    secret.meta.kind = SecretType::note;
    secret.meta.label = label;
    secret.meta.lastUpdated = QStringLiteral("2024-05-02T18:05:00.000Z");
    secret.meta.tags = {QStringLiteral("home")};
    secret.secret = Secret(Secret_Note{text, {}});
    return secret;
}

// Gives null when no events page is visible. Callers look it up again after a wait instead of
// keeping the pointer, since the page can be replaced meanwhile.
FolderEvents *shownEvents() {
    for (FolderEvents *page : RootNavigator::main()->window()->findChildren<FolderEvents *>()) {
        if (page->isVisible())
            return page;
    }
    return nullptr;
}

// Taps the listed secret of that label in the open time-travel dialog.
void tapTravelledSecret(const QString &label) {
    // Found by object name; without an open dialog there is no such list and the tap does nothing.
    auto *list = RootNavigator::main()->window()->findChild<DocumentsList *>(
        QStringLiteral("timeTravelList"));
    if (!list)
        return;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data(Qt::DisplayRole).toString() == label) {
            // The click goes to the viewport because that is the widget which receives an item
            // view's mouse events, and visualRect() is in its coordinates. Only the first row with
            // the label is clicked.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(index).center());
            return;
        }
    }
}

} // namespace

// Needs a signed-in user and does nothing without one.
QCoro::Task<void> openTimeTravelShot(bool openSecret) {
    User *user = AppContext::user();
    if (!user)
        co_return;
    QCoro::Task<Summary> creating = user->createFolder(QStringLiteral("Travel"));
    const Summary travel = co_await std::move(creating);
    std::vector<NewSecret> secrets{
        login(QStringLiteral("Harbour Bank"), QStringLiteral("alice@example.com"),
              QStringLiteral("https://bank.example")),
        note(QStringLiteral("Door codes"), QStringLiteral("Front 4711, shed 0815")),
        login(QStringLiteral("Mail account at work with a name long enough to be cut short"),
              QStringLiteral("alice.longname@work.example"),
              QStringLiteral("https://mail.example")),
    };
    // The id that comes back is used below as that of the bank login, so that login has to stay
    // first in the list.
    QCoro::Task<std::optional<QUuid>> adding =
        createSecret(*user, AppContext::location(), travel, secrets, false);
    const std::optional<QUuid> first = co_await std::move(adding);
    if (!first)
        co_return;
    // The bank login changed since: its row is marked at that event.
    QFuture<SecretData> reading = user->account().readSecret(travel, *first);
    const SecretData before = co_await reading;
    // The meta goes back as it was read and only the password differs, so the label is still the
    // one searched for in the dialog.
    UpdateSecretRequest change{user,
                               AppContext::location(),
                               travel,
                               before,
                               before.meta,
                               Secret(Secret_Account{QStringLiteral("alice@example.com"),
                                                     QStringLiteral("Quartz meadow 47 violet"),
                                                     QStringLiteral("https://bank.example"),
                                                     {}}),
                               travel};
    QCoro::Task<std::optional<SavedSecret>> saving = updateSecretQuiet(std::move(change));
    const std::optional<SavedSecret> saved = co_await std::move(saving);
    if (!saved)
        co_return;
    AppContext::go(
        AccountFoldersRoute(travel.id, AccountFoldersRoute::eventsPage).uri().toString());
    co_await Shot::settle(400);
    FolderEvents *events = shownEvents();
    // Asks up to 50 times, 100 ms apart, so it waits about 5 seconds at most for the first event.
    // It stops at once when no events page is visible.
    for (int wait = 0; wait < 50 && events && events->model()->rowCount() == 0; ++wait) {
        co_await Shot::settle(100);
        events = shownEvents();
    }
    // Newest first: the change is the top row.
    if (!events || events->model()->rowCount() == 0)
        co_return;
    // The key of the top row is also the first part of its action's object name, followed by
    // ":time-travel".
    const QString key = events->model()->index(0).data(FolderEventsModel::KeyRole).toString();
    QMenu *menu = events->list()->openActions(0);
    if (!menu)
        co_return;
    co_await Shot::settle(200);
    if (auto *travelTo = menu->findChild<QAction *>(key + QStringLiteral(":time-travel")))
        travelTo->trigger();
    // trigger() runs the action but, unlike a click on the entry, leaves the menu open, so it is
    // closed by hand before the picture.
    menu->close();
    co_await Shot::settle(800);
    if (openSecret) {
        tapTravelledSecret(QStringLiteral("Harbour Bank"));
        co_await Shot::settle(800);
    }
}
