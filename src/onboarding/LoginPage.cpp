/*
 * Wraps AuthenticateAccount in a page of its own and feeds it from the model: the account to sign
 * in to, the list of accounts and whether there is just one. The two flags pass through unchanged.
 * Switching accounts is the one action handled here, by navigating to the chooser.
 */
#include "onboarding/LoginPage.h"

#include "controls/AppBanner.h"
#include "model/AppModel.h"
#include "model/ports/AppNavigator.h"
#include "onboarding/AuthenticateAccount.h"

#include <QVBoxLayout>

LoginPage::LoginPage(AppModel &model, const AccountInfo &account, bool signout,
                     bool configurePreferences, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("LoginPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const AccountNotifier &accounts = model.accounts();
    // Designated initialisers must follow the order in which the options' fields are declared, so
    // a new one has to go in at its place.
    _authenticate =
        new AuthenticateAccount(model,
                                {.accounts = accounts.list(),
                                 .signout = signout,
                                 .configurePreferences = configurePreferences,
                                 .onSwitchAccount =
                                     [this] {
                                         // An error of this page stays with it.
                                         AppBanner::remove();
                                         AppNavigator::navigate(this, QStringLiteral("/accounts"));
                                     },
                                 .account = account,
                                 .singleAccount = accounts.isSingle()},
                                this);
    layout->addWidget(_authenticate);
}
