#include "onboarding/LoginPage.h"

#include "controls/AppBanner.h"
#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/ports/AppNavigator.h"
#include "onboarding/AuthenticateAccount.h"
#include "onboarding/SigninPageFrame.h"

#include <QVBoxLayout>

LoginPage::LoginPage(AppModel &model, const QString &accountSegment, bool signout,
                     bool configurePreferences, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("LoginPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const AccountNotifier &accounts = model.accounts();
    const std::optional<AccountInfo> account = accounts.resolveAccount(accountSegment);
    if (!account) {
        const AppLocalizations &texts = controlCatalogue(parent);
        auto *notFound = new ErrorMessage(texts.accountNotFoundDetail(accountSegment),
                                          texts.accountNotFoundTitle());
        notFound->setObjectName(QStringLiteral("signin:account-not-found"));
        layout->addWidget(new SigninPageFrame(notFound, false, this));
        return;
    }
    _authenticate = new AuthenticateAccount(model, {.accounts = accounts.list(),
                                                    .signout = signout,
                                                    .configurePreferences = configurePreferences,
                                                    .onSwitchAccount =
                                                        [this] {
                                                            // An error of this page stays with it.
                                                            AppBanner::remove();
                                                            AppNavigator::navigate(
                                                                this, QStringLiteral("/accounts"));
                                                        },
                                                    .account = *account,
                                                    .singleAccount = accounts.isSingle()});
    layout->addWidget(new SigninPageFrame(_authenticate, accounts.isSingle(), this));
}
