/*
 * Builds the account's servers page: a boxed list of servers and a button that adds one.
 * ServerList rebuilds its rows from the user's servers at each change notice. The button starts
 * addServer, which hands addTo to the address dialog as its way of trying an address; addTo turns
 * the result of User::addServer into an outcome for the dialog. Once the dialog yields an address,
 * a toast is shown and the new server's page opens. The adding flow never touches the list, which
 * learns of new servers through the notifier alone.
 */
#include "settings/account/servers/AccountManageServers.h"

#include "controls/BorderBox.h"
#include "controls/FixedOutlinedButton.h"
#include "controls/KeyedRows.h"
#include "controls/Toast.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/ServerUrl.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/BannerPresenter.h"
#include "model/user/User.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "settings/PageSetting.h"
#include "settings/dialogs/RenameServerDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The icon font's "dns".
constexpr char32_t serverIcon = 0xE875;

// Adds the server while the address dialog stands; a refusal goes to the
// dialog's own error line.
QCoro::Task<ServerAddOutcome> addTo(QPointer<User> user, QString url,
                                    std::shared_ptr<BannerPresenter> banner) {
    // The user can go while the dialog stands open; the try then counts as refused, with no
    // message in the banner.
    if (!user)
        co_return ServerAddOutcome::refused;
    // Kept beyond the handler because both the banner's sentence and the choice of outcome are
    // read from it.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> adding = user->addServer(url);
        co_await adding;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return ServerAddOutcome::added;
    banner->showErrorMessage(getExceptionMessage(failure));
    co_return isServerLoginRefused(failure) ? ServerAddOutcome::loginRefused
                                            : ServerAddOutcome::refused;
}
} // namespace

// The label and the keyed rows must exist before build() runs, as it writes to both. It is called
// once by hand because the notifier reports only later changes.
ServerList::ServerList(User &user, QWidget *parent) : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("server-list"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _none = new QLabel(AppContext::intlOf(this).noServersYet());
    _none->setObjectName(QStringLiteral("server-list:empty"));
    _none->setTextFormat(Qt::PlainText);
    _none->setContentsMargins(16, 16, 16, 16);
    column->addWidget(_none);
    // The rows get a widget and layout of their own, so the "none yet" label is not among those
    // KeyedRows manages.
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(list);
    _rows = std::make_unique<KeyedRows>(list, rows);
    outer->addWidget(new BorderBox(box));
    connect(&user.servers(), &Notifier::changed, this, &ServerList::build);
    build();
}

// Defined here, where KeyedRows is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
ServerList::~ServerList() = default;

// Describes the whole list anew each time and leaves the matching with present rows to KeyedRows,
// by address. With the user gone the list is empty and the label shows.
void ServerList::build() {
    QList<KeyedRows::Row> rows;
    if (_user) {
        for (const Origin &server : _user->servers().list()) {
            // A name can be the address itself, so a password in it is cut before it is shown.
            const QString title = serverUrlWithoutPassword(server.name);
            rows << KeyedRows::Row{
                server.url, title,
                [title, url = server.url] {
                    // The closures hold copies of the title and address, since the loop's
                    // reference does not outlast this call.
                    auto *row = new PageSetting(
                        title, serverIcon, std::make_shared<AccountServersRoute>(url), QString());
                    row->setObjectName(QStringLiteral("server:") + url);
                    if (auto *label = row->findChild<ElidedLabel *>(QStringLiteral("title")))
                        label->setOwnDirection(true);
                    return row;
                },
                // A renamed server keeps its row, and the row its focus.
                [title](QWidget *row) {
                    if (auto *label = row->findChild<ElidedLabel *>(QStringLiteral("title")))
                        label->setText(title);
                }};
        }
    }
    _rows->setRows(rows);
    _none->setVisible(rows.isEmpty());
}

AccountManageServers::AccountManageServers(User &user, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AccountManageServers"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new ServerList(user));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    // The coroutine can outlast the click and the page, so it gets guarded pointers instead of
    // this and the user's reference.
    QPointer<QWidget> self(this);
    QPointer<User> guarded(&user);
    auto *add = new FixedOutlinedButton(texts.addServer(), [self, guarded] {
        detached(addServer(self, guarded), QStringLiteral("add a server"));
    });
    add->setObjectName(QStringLiteral("server:add"));
    add->setToolTip(texts.addServerTooltip());
    buttons->addWidget(add);
    column->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The route gives the page its margin.
    layout->addWidget(inner);
    // Takes up the spare height, which keeps the list and button at the top.
    layout->addStretch(1);
}

QCoro::Task<void> AccountManageServers::addServer(QPointer<QWidget> context, QPointer<User> user) {
    // The dialog answers an address only once the server is added: a
    // refused one keeps the dialog open with what was typed.
    ServerAdd add = [user](QString url, std::shared_ptr<BannerPresenter> banner) {
        return addTo(user, std::move(url), std::move(banner));
    };
    // The page may be gone by now; the dialog then opens over the current context.
    QCoro::Task<std::optional<QString>> asking = openServerUrlDialog(
        context ? context.data() : AppContext::currentContext(), std::move(add));
    const std::optional<QString> url = co_await asking;
    // Without an address nothing was added. With the user gone there is no account left whose page
    // could open.
    if (!url || !user)
        co_return;
    Toast::showSuccessMessage(AppContext::intl().serverAdded());
    // A login typed into the address stays with the core library, not in
    // the page's location.
    AccountServersRoute(serverUrlWithoutLogin(*url)).go();
}
