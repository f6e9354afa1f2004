#include "settings/dialogs/AccountInfoDialog.h"

#include "controls/InfoPairCopyable.h"
#include "dialogs/AppDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/StandardActions.h"
#include "l10n/AppLocalizations.h"
#include "model/TextHelpers.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QVBoxLayout>

AccountInfoDialog::AccountInfoDialog(const AccountData &data, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("account-info-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &intl = AppContext::intlOf(RootNavigator::main());
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    const auto add = [rows](InfoPairCopyable *pair, const char *key) {
        pair->setObjectName(QString::fromLatin1(key));
        rows->addWidget(pair);
    };
    add(new InfoPairCopyable(intl.nameInput(), data.account.name), "account-info:name");
    add(new InfoPairCopyable(intl.settingAccount(), data.account.address), "account-info:address");
    add(new InfoPairCopyable(intl.accountInfoPublicKey(), data.publicKey,
                             abbreviateAddress(data.publicKey)),
        "account-info:public-key");
    add(new InfoPairCopyable(intl.accountInfoDevice(), data.deviceId,
                             abbreviateAddress(data.deviceId)),
        "account-info:device");

    auto *dialog = new AppDialog(intl.accountInfoTitle(), column, okAction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogScaffold(dialog, {true, true, {}, {}}));
}

QCoro::Task<void> openAccountInfo(AccountData data) {
    beforeShowDialog();
    QWidget *content = guardedDialog(
        [data](QWidget *parent) -> QWidget * { return new AccountInfoDialog(data, parent); });
    co_await DialogRoute::show(QStringLiteral("account-info"), DialogRoute::Kind::modal, content);
}
