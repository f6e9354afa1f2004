#include "onboarding/SignIn.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/OpenDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/CoreLog.h"
#include "model/Detached.h"
#include "model/HandleDialogResult.h"
#include "model/SoftwareUpdateAccount.h"
#include "model/errors/ExceptionMessage.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "onboarding/KeptAsideOffer.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr int updateCheckDelayMs = 1000;

// The signed-in user as the update check sees it, for as long as it lives.
class SignedInUpdateAccount : public SoftwareUpdateAccount {
public:
    explicit SignedInUpdateAccount(User *user) : _user(user) {}
    bool isSignedIn() const override { return !_user.isNull(); }
    MessageManager &messages() override { return _user->messages(); }

private:
    QPointer<User> _user;
};

QCoro::Task<void> checkForUpdate(QPointer<AppModel> model, QPointer<User> user) {
    if (!model || !user)
        co_return;
    Result<UpdateStatus> answer = co_await model->softwareUpdate().checkForUpdate(
        model->buildNumber().current(), false, std::make_shared<SignedInUpdateAccount>(user));
    if (answer.hasError())
        CoreLog::warn(QStringLiteral("The update check after sign-in failed"));
}

// The overlay's task; a plain function, so that its frame holds its own copies.
QCoro::Task<std::any> signInTask(AppModel *model, QString address, QString password,
                                 bool configurePreferences) {
    const bool signedIn = co_await performSignIn(*model, std::move(address), std::move(password),
                                                 configurePreferences);
    co_return std::any(signedIn);
}

} // namespace

QCoro::Task<bool> performSignIn(AppModel &model, QString address, QString password,
                                bool configurePreferences) {
    // The window that signs in may go, with its model, while the core works.
    const TaskGuard guard{&model};
    User *user =
        co_await model.signIn(std::move(address), std::move(password), configurePreferences);
    guard.check();
    if (!user)
        co_return false;
    QTimer::singleShot(updateCheckDelayMs, &model,
                       [model = QPointer<AppModel>(&model), user = QPointer<User>(user)] {
                           QCoro::Task<void> check = checkForUpdate(model, user);
                           // Whatever goes wrong here is logged, never shown.
                           [](QCoro::Task<void> running) -> QCoro::Task<void> {
                               try {
                                   co_await running;
                               } catch (...) {
                                   CoreLog::warn(
                                       QStringLiteral("The update check after sign-in failed"));
                               }
                           }(std::move(check));
                       });
    co_return true;
}

QCoro::Task<void> trySignIn(QString address, QString password, bool configurePreferences) {
    AppModel *model = &AppContext::model();
    std::vector<ProgressTask> tasks;
    tasks.push_back([model, address, password, configurePreferences](
                        const ProgressCallback &, const std::vector<std::any> &) {
        return signInTask(model, address, password, configurePreferences);
    });
    const QString title = controlCatalogue(AppContext::currentContext()).signingIn();
    ProgressRun run = co_await openProgressOverlayDialog(std::move(tasks), title);
    AppBannerPresenter banner;
    const std::optional<bool> signedIn = handleDialogResult<std::vector<std::any>>(
        std::optional<ProgressRun>(std::move(run)), banner,
        [](const std::vector<std::any> &values) {
            const bool *first = values.empty() ? nullptr : std::any_cast<bool>(&values.front());
            return first && *first;
        });
    if (!signedIn)
        co_return;
    if (*signedIn) {
        AppContext::go(QStringLiteral("/"));
        // What a pairing kept aside here is offered once the account is in.
        KeptAsideOffer::showFor(*model);
        co_return;
    }
    co_await openAccountLockedDialog();
}
