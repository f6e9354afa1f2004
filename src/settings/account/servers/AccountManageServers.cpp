#include "settings/account/servers/AccountManageServers.h"

#include "controls/BorderBox.h"
#include "controls/DividerBetweenExtension.h"
#include "controls/FixedOutlinedButton.h"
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
    if (!user)
        co_return ServerAddOutcome::refused;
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

ServerList::ServerList(User &user, QWidget *parent) : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("server-list"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *rows = new QWidget;
    _rows = new QVBoxLayout(rows);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    outer->addWidget(new BorderBox(rows));
    connect(&user.servers(), &Notifier::changed, this, &ServerList::build);
    build();
}

void ServerList::build() {
    while (QLayoutItem *item = _rows->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (!_user)
        return;
    const AppLocalizations &texts = AppContext::intlOf(this);
    const std::vector<Origin> &servers = _user->servers().list();
    if (servers.empty()) {
        auto *none = new QLabel(texts.noServersYet());
        none->setObjectName(QStringLiteral("server-list:empty"));
        none->setTextFormat(Qt::PlainText);
        none->setContentsMargins(16, 16, 16, 16);
        _rows->addWidget(none);
        return;
    }
    QList<QWidget *> rows;
    for (const Origin &server : servers) {
        auto *row = new PageSetting(serverUrlWithoutPassword(server.name), serverIcon,
                                    std::make_shared<AccountServersRoute>(server.url), QString());
        row->setObjectName(QStringLiteral("server:") + server.url);
        if (auto *title = row->findChild<ElidedLabel *>(QStringLiteral("title")))
            title->setOwnDirection(true);
        rows << row;
    }
    DividerBetweenExtension::withDividerBetween(_rows, rows);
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
    layout->addStretch(1);
}

QCoro::Task<void> AccountManageServers::addServer(QPointer<QWidget> context, QPointer<User> user) {
    // The dialog answers an address only once the server is added: a
    // refused one keeps the dialog open with what was typed.
    ServerAdd add = [user](QString url, std::shared_ptr<BannerPresenter> banner) {
        return addTo(user, std::move(url), std::move(banner));
    };
    QCoro::Task<std::optional<QString>> asking = openServerUrlDialog(
        context ? context.data() : AppContext::currentContext(), std::move(add));
    const std::optional<QString> url = co_await asking;
    if (!url || !user)
        co_return;
    Toast::showSuccessMessage(AppContext::intl().serverAdded());
    // A login typed into the address stays with the core library, not in
    // the page's location.
    AccountServersRoute(serverUrlWithoutLogin(*url)).go();
}
