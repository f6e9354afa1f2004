#include "secret_actions/ActionSupport.h"

#include "controls/AppBanner.h"
#include "controls/AppBannerPresenter.h"
#include "controls/AppToastPresenter.h"
#include "dialogs/AppDialogOpeners.h"
#include "helpers/AccountContext.h"
#include "helpers/QtFileDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/Clock.h"
#include "model/Detached.h"
#include "model/ports/AppNavigator.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/ParseLocation.h"
#include "navigation/ViewSecretRoute.h"

#include <QDateTime>
#include <QtGlobal>

#include <stdexcept>

namespace secret_actions {

std::shared_ptr<const ViewSecretRoute> listRouteOf(const QString &location) {
    auto list = std::dynamic_pointer_cast<const ViewSecretRoute>(parseLocation(location, true));
    if (!list)
        throw std::logic_error("the location shows no list of secrets");
    return list;
}

QString viewLocation(const QString &location, const QUuid &secretId,
                     std::optional<QUuid> folderId) {
    return listRouteOf(location)->viewSecretRouteWithMeta(secretId, folderId).uri().toString();
}

QString lastUpdatedNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

void showBanner(std::exception_ptr failure) {
    AppBanner::showErrorMessage(failure);
}

void showBanner(const QString &message) {
    AppBanner::showErrorMessage(message);
}

void reloadCounts(User &user) {
    inBackground(user.loadDocumentCount(), QStringLiteral("reload document counts"));
}

QUuid requireSecretId(const SecretMutation &mutation) {
    if (mutation.secretId.isNull())
        throw std::runtime_error("the core library did not name the changed secret");
    return mutation.secretId;
}

namespace {
void warnListNotUpdated() {
    qWarning("secret actions: the list shown could not take the change");
}
} // namespace

QCoro::Task<void> announceChange(QPointer<User> user, QString location, QUuid folderId,
                                 QUuid secretId, std::optional<SecretData> before,
                                 std::optional<SecretData> after) {
    if (!user)
        co_return;
    bool failed = false;
    try {
        SecretUpdateEvent event{folderId, secretId, std::move(before), std::move(after)};
        co_await user->documents().onUpdateSecret(*user, location, std::move(event));
    } catch (...) {
        failed = true;
    }
    if (failed)
        warnListNotUpdated();
}

QCoro::Task<void> announceCreate(QPointer<User> user, QString location, QUuid folderId,
                                 QUuid secretId) {
    if (!user)
        co_return;
    bool failed = false;
    try {
        SecretCreateEvent event{folderId, secretId};
        co_await user->documents().onCreateSecret(*user, location, event);
    } catch (...) {
        failed = true;
    }
    if (failed)
        warnListNotUpdated();
}

FileDialogs &fileDialogs() {
    return sharedFileDialogs();
}

void setFileDialogs(FileDialogs *dialogs) {
    installSharedFileDialogs(dialogs);
}

AccountContext accountContext(User &user, QWidget *parent) {
    // Stateless ports over the window; one each serves every operation.
    static AppDialogOpeners dialogs;
    static AppToastPresenter toasts;
    static AppBannerPresenter banner;
    QPointer<User> alive(&user);
    return AccountContext{
        .account = user.accountHandle(),
        .dialogs = dialogs,
        .fileDialogs = fileDialogs(),
        .toast = toasts,
        .banner = banner,
        .navigator = AppNavigator::current(),
        .clock = Clock::system(),
        .texts = []() -> const AppLocalizations & { return AppContext::intl(); },
        .loadDocumentCount =
            [alive] {
                if (alive)
                    reloadCounts(*alive);
            },
        .reloadList =
            [alive](const QString &location) {
                if (alive)
                    inBackground(alive->documents().reloadShown(*alive, location),
                                 QStringLiteral("reload a list after an import"));
            },
        .parent = parent ? parent->window() : nullptr,
    };
}

} // namespace secret_actions
