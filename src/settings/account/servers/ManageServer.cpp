/*
 * Shows one server of the account, found by its address. ManageServer opens on a loading
 * indicator, asks the user for the server and swaps in either a ServerView or an error. ServerView
 * sets the name and an action menu above the sync status. Rename and delete run as detached static
 * coroutines that hold a guarded pointer to the view and test it again after each dialog, since
 * the view or the user may have gone meanwhile. A rename does not write the heading itself:
 * ServerName rereads the user's list when that reports a change.
 */
#include "settings/account/servers/ManageServer.h"

#include "colors/TextStyles.h"
#include "controls/AppBannerPresenter.h"
#include "controls/BorderBox.h"
#include "controls/ErrorMessage.h"
#include "controls/IconPopupMenu.h"
#include "controls/LoadingIndicator.h"
#include "controls/PopupMenuCallback.h"
#include "controls/Toast.h"
#include "dialogs/ConfirmWithWarning.h"
#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/ServerUrl.h"
#include "model/user/User.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/PageStack.h"
#include "settings/account/devices/KeyRenewalNotice.h"
#include "settings/account/servers/ServerStatus.h"
#include "settings/dialogs/RenameServerDialog.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr char32_t serverPageIcon = 0xE875;
constexpr char32_t moreVertical = 0xE5D4;
constexpr char32_t editIcon = 0xF097;
constexpr char32_t deleteIcon = 0xE92E;
// A QRgb reads as alpha, red, green, blue: FF, FF, 54, 49 here, so the colour is fully opaque.
// fromRgba keeps the alpha byte.
constexpr QRgb dangerColor = 0xFFFF5449;
} // namespace

// Of the server passed in only the address is used, to find the entry; the text comes from the
// user's list, first through the call to follow() below.
ServerName::ServerName(User &user, Origin server, QWidget *parent)
    : QWidget(parent), _user(&user), _server(std::move(server)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _label = new ElidedLabel(QString());
    _label->setFont(TextStyles::titleMedium());
    // Most often the server's address: it reads in its own direction.
    _label->setOwnDirection(true);
    layout->addWidget(_label);
    connect(&user.servers(), &Notifier::changed, this, &ServerName::follow);
    follow();
}

QString ServerName::name() const {
    return _label->text();
}

// Matches by address because a rename changes the name and leaves the address: an entry going from
// "A" to "B" is still found and the label then reads "B". With no match, or the user gone, the
// label is emptied.
void ServerName::follow() {
    QString name;
    if (_user) {
        for (const Origin &entry : _user->servers().list())
            if (entry.url == _server.url) {
                name = serverUrlWithoutPassword(entry.name);
                break;
            }
    }
    _label->setText(name);
    // The label's object name is the shown name, so it changes with a rename; a search by the old
    // name finds nothing afterwards.
    _label->setObjectName(name);
    setObjectName(QStringLiteral("server-name"));
}

ServerView::ServerView(User &user, Origin server, QWidget *parent)
    : QWidget(parent), _user(&user), _server(std::move(server)) {
    setObjectName(QStringLiteral("ServerView"));
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(new GlyphIcon(serverPageIcon));
    // Reads the member, as the parameter of the same meaning has been moved from. The stretch of 1
    // gives the name the spare width and puts the menu at the far edge.
    header->addWidget(new ServerName(user, _server), 1);
    QPointer<ServerView> self(this);
    // Each action pairs what to run with a function that makes its menu entry. The texts are
    // copied into the closures, so the entries do not lean on this constructor's reference.
    QList<PopupMenuCallback> actions{
        PopupMenuCallback{
            [self] { detached(rename(self), QStringLiteral("rename a server")); },
            [text = texts.editServer()] {
                return AppMenuEntry{.key = QStringLiteral("server:edit"),
                                    .text = text,
                                    .icon = editIcon,
                                    .value = {}};
            }},
        PopupMenuCallback{
            [self] { detached(remove(self), QStringLiteral("delete a server")); },
            [text = texts.deleteServer()] {
                return AppMenuEntry{.key = QStringLiteral("server:delete"),
                                    .text = text,
                                    .icon = deleteIcon,
                                    .value = {},
                                    .enabled = true,
                                    .iconColor = QColor::fromRgba(dangerColor)};
            }},
    };
    header->addWidget(new IconPopupMenu(moreVertical, std::move(actions),
                                        QStringLiteral("server:actions"), texts.actions()));
    column->addLayout(header);

    // The loader keeps its own copy of the server, which a rename does not update. Its header
    // shows the address and not the name, so it stays right.
    auto *status = new BorderBox(new ServerStatusLoader(user, _server));
    status->setObjectName(QStringLiteral("server:status"));
    column->addWidget(status);
    // Which devices have yet to write with keys renewed after a revocation.
    column->addWidget(new KeyRenewalNotice(user, std::nullopt));
}

QCoro::Task<void> ServerView::rename(QPointer<ServerView> self) {
    if (!self || !self->_user)
        co_return;
    const QString current = self->_server.name;
    // The field shows the name as the page does: a name that is the address
    // itself is offered without the password.
    const std::optional<QString> name =
        co_await openRenameServerDialog(self, serverUrlWithoutPassword(current));
    // Dismissing the dialog or keeping the stored name ends here, without a call or a toast.
    if (!self || !self->_user || !name || *name == current)
        co_return;
    // The address is carried over unchanged, as it is what identifies the server.
    const Origin renamed{.name = *name, .url = self->_server.url};
    QPointer<User> user = self->_user;
    AppBannerPresenter banner;
    // Kept in a local for the whole wait: a lambda coroutine reads its captures from the closure
    // object, which must therefore outlive it.
    auto start = [user, renamed]() -> QCoro::Task<void> {
        if (user)
            co_await user->updateServer(renamed);
    };
    const std::optional<bool> done = co_await guardFfiCall(start, banner);
    if (!done)
        co_return;
    // The view may have closed during the call. If it stands, its copy is renewed so that the next
    // rename starts from the new name.
    if (self)
        self->_server = renamed;
    Toast::showSuccessMessage(AppContext::intl().serverRenamed());
}

QCoro::Task<void> ServerView::remove(QPointer<ServerView> self) {
    if (!self || !self->_user)
        co_return;
    const std::optional<std::pair<bool, bool>> answer = co_await confirmDeleteServer(self);
    // The first flag is the consent and the second whether to remove the data too, so a dismissed
    // dialog and a plain "no" both stop here.
    if (!self || !self->_user || !answer || !answer->first)
        co_return;
    // Everything the call needs is copied out now; from here on the view is not used, and it may
    // close while the removal runs.
    const QString url = self->_server.url;
    const bool removeData = answer->second;
    QPointer<User> user = self->_user;
    AppBannerPresenter banner;
    auto start = [user, url, removeData]() -> QCoro::Task<void> {
        if (user)
            co_await user->removeServer(url, removeData);
    };
    const std::optional<bool> done = co_await guardFfiCall(start, banner);
    if (!done)
        co_return;
    Toast::showSuccessMessage(AppContext::intl().serverDeleted());
    // Leaves this page, since its address no longer names a server of the account.
    AccountServersRoute().go();
}

ManageServer::ManageServer(User &user, QString url, QWidget *parent)
    : QWidget(parent), _user(&user), _url(std::move(url)) {
    setObjectName(QStringLiteral("ManageServer"));
    auto *inner = new QWidget;
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The route gives the page its margin.
    layout->addWidget(inner);
    layout->addStretch(1);
    auto *loading = new LoadingIndicator(AppContext::intlOf(parent).loadingServer());
    loading->setObjectName(QStringLiteral("server:loading"));
    // Must come before load(): a QCoro task starts running at once, and an indicator set later
    // could replace its result.
    setContent(loading);
    detached(load(), QStringLiteral("find a server"));
}

void ManageServer::setContent(QWidget *content) {
    // The page opens on its loading indicator, which takes no focus: the
    // server's controls take it once they come.
    const bool waiting = PageStack::waitsForContent(this, _content);
    // Empty only on the first call, from the constructor. The old content is hidden at once
    // because deleteLater keeps it alive until the event loop runs, and both would show until
    // then.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    _column->addWidget(content);
    if (waiting)
        PageStack::focusContentWhenShown(content);
}

// A member coroutine whose object can be deleted while it waits, so after the look-up it goes
// through the guarded pointer and not through its own members.
QCoro::Task<void> ManageServer::load() {
    QPointer<ManageServer> self(this);
    std::exception_ptr failure;
    std::optional<Origin> found;
    try {
        if (!_user)
            co_return;
        found = co_await _user->findServer(_url);
    } catch (...) {
        // Only stored here, because whether the page still exists has to be checked before an
        // error can be shown on it.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The other branch takes in a look-up that threw, one that found nothing and a user who went
    // away meanwhile.
    if (found && self->_user) {
        self->setContent(new ServerView(*self->_user, *found, self));
    } else {
        const QString message = AppContext::intlOf(self).serverLoadError();
        // Only a look-up that threw has a cause to show beside the general sentence.
        auto *error = failure ? new ErrorMessage(failure, message) : new ErrorMessage(message);
        error->setObjectName(QStringLiteral("server:load-error"));
        self->setContent(error);
    }
    emit self->loaded();
}
