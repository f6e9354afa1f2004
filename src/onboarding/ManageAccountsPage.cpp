/*
 * Shows the account chooser and keeps it in step with the AccountNotifier. The constructor sets up
 * the fixed frame with the logo once; rebuild() then replaces just the part inside it, at the
 * start and after each change signal. Picking an account navigates to its login route.
 */
#include "onboarding/ManageAccountsPage.h"

#include "model/AccountNotifier.h"
#include "model/ports/AppNavigator.h"
#include "navigation/LoginRoute.h"
#include "onboarding/LogoLayout.h"
#include "onboarding/SigninAccountList.h"
#include "onboarding/SigninButtonActions.h"

#include <QVBoxLayout>

ManageAccountsPage::ManageAccountsPage(AccountNotifier &accounts, QWidget *parent)
    : QWidget(parent), _accounts(accounts) {
    setObjectName(QStringLiteral("ManageAccountsPage"));
    // The list is rebuilt under the logo; the update check runs once.
    auto *chooser = new QWidget;
    _layout = new QVBoxLayout(chooser);
    _layout->setContentsMargins(0, 0, 0, 0);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new LogoLayout(chooser, false, true, this));
    // The signal tells of later changes, so the first list needs the direct call below. That call
    // adds to _layout, which must exist by then.
    connect(&_accounts, &Notifier::changed, this, &ManageAccountsPage::rebuild);
    rebuild();
}

void ManageAccountsPage::rebuild() {
    if (_content) {
        // Deletion waits for the event loop, so the old list is hidden at once to keep it from
        // showing beside the new one. A rebuild started from within the old list also doesn't
        // destroy a widget still in use.
        _content->hide();
        _content->deleteLater();
    }
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    rows->addWidget(new SigninAccountList(
        _accounts.list(),
        [this](const AccountInfo &account) {
            AppNavigator::navigate(this, LoginRoute(account.address).uri().toString());
        },
        column));
    SigninButtonActions::Options actions;
    actions.accounts = _accounts.list();
    rows->addWidget(new SigninButtonActions(std::move(actions), column), 0, Qt::AlignLeft);
    _content = column;
    _layout->addWidget(_content);
}
