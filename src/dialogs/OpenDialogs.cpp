#include "dialogs/OpenDialogs.h"

#include "controls/AppProgressIndicator.h"
#include "controls/UserGuard.h"
#include "dialogs/AccountLockedDialog.h"
#include "dialogs/AppLinkNavigateDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/FileMissingDialog.h"
#include "dialogs/GenericAlertDialog.h"
#include "dialogs/ProgressOverlayDialog.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/preferences/AuthPreferences.h"
#include "navigation/RootNavigator.h"

#include <stdexcept>

namespace {

AppModel &mainWindowModel() {
    RootNavigator *navigator = RootNavigator::main();
    AppModel *model = navigator ? AppModelScope::of(navigator) : nullptr;
    if (!model)
        throw std::logic_error("the main navigator stands outside the application model's scope");
    return *model;
}

} // namespace

QWidget *guardedDialog(std::function<QWidget *(QWidget *parent)> build) {
    // The guard and its scope take on the body's widest size, so that a
    // frame centring the body is no wider than the body allows.
    auto sized = [build = std::move(build)](QWidget *scope) -> QWidget * {
        QWidget *body = build(scope);
        if (body) {
            scope->setMaximumSize(body->maximumSize());
            if (QWidget *guard = scope->parentWidget())
                guard->setMaximumSize(body->maximumSize());
        }
        return body;
    };
    auto *guard = new UserGuard(mainWindowModel().authenticated(), std::move(sized));
    guard->setObjectName(QStringLiteral("dialog:user-guard"));
    return guard;
}

QCoro::Task<void> openAlert(QString title, QWidget *content) {
    beforeShowDialog();
    std::any closed = co_await DialogRoute::show(QStringLiteral("alert"), DialogRoute::Kind::modal,
                                                 new GenericAlertDialog(title, content));
    Q_UNUSED(closed)
}

QCoro::Task<ProgressRun> openProgressOverlayDialog(std::vector<ProgressTask> tasks,
                                                   std::optional<QString> text) {
    beforeShowDialog();
    AutoLock *lock = &mainWindowModel().authPreferences().autoLock();
    std::any closed = co_await DialogRoute::show(
        QStringLiteral("progress-overlay"), DialogRoute::Kind::modal,
        new ProgressOverlayDialog(std::move(tasks), AppProgressIndicator::defaultDelay,
                                  std::move(text), lock));
    if (auto *run = std::any_cast<ProgressRun>(&closed))
        co_return *run;
    co_return ProgressRun::ofError(
        std::make_exception_ptr(std::runtime_error("The work was interrupted by the sign-out.")));
}

QCoro::Task<bool> openAppLinkNavigateDialog(QUrl link) {
    beforeShowDialog();
    std::any closed =
        co_await DialogRoute::show(QStringLiteral("app-link-navigate"), DialogRoute::Kind::general,
                                   new AppLinkNavigateDialog(link));
    co_return dialogValue<bool>(closed).value_or(false);
}

QCoro::Task<void> openAccountLockedDialog() {
    beforeShowDialog();
    std::any closed = co_await DialogRoute::show(QStringLiteral("account-locked"),
                                                 DialogRoute::Kind::modal, new AccountLockedDialog);
    Q_UNUSED(closed)
}

QCoro::Task<void> openFileMissingDialog(QString path, QString name) {
    // Built before the wait: GCC 12 destroys a capturing lambda made inside
    // a co_await expression twice.
    QWidget *content =
        guardedDialog([path, name](QWidget *) { return new FileMissingDialog(path, name); });
    std::any closed = co_await DialogRoute::show(QStringLiteral("file-missing"),
                                                 DialogRoute::Kind::modal, content);
    Q_UNUSED(closed)
}
