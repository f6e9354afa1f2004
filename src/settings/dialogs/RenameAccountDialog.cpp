/*
 * Puts a name form into a modal dialog and turns its submit into a rename call on the user.
 * openRenameAccountDialog builds the widget inside the user guard and waits on the route. The form
 * checks a typed name with isAvailable and hands it to rename, which awaits the core call and on
 * success closes the route with true, the value the opener then reads. The callbacks hold the
 * dialog through QPointer, since it can be destroyed while a call is pending.
 */
#include "settings/dialogs/RenameAccountDialog.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/AppDialog.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/DialogColumn.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/StandardActions.h"
#include "forms/EditExit.h"
#include "forms/FormKeys.h"
#include "forms/NameForm.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"

#include <QPointer>
#include <QVBoxLayout>

// The own account is recognised by address and skipped, so a change of letter case alone passes.
// With the own account "Anna" and another one "Bob", "anna" is free and "BOB" is taken. An empty
// list leaves every name free.
bool RenameAccountDialog::isAvailable(const QList<AccountInfo> &accounts,
                                      const QString &ownAddress, const QString &name) {
    const QString wanted = name.toLower();
    for (const AccountInfo &account : accounts) {
        if (account.address != ownAddress && account.name.toLower() == wanted)
            return false;
    }
    return true;
}

RenameAccountDialog::RenameAccountDialog(User &user, QList<AccountInfo> accounts, QWidget *parent)
    : QWidget(parent), _user(user), _accounts(std::move(accounts)) {
    setObjectName(QStringLiteral("rename-account-dialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const AppLocalizations &texts = controlCatalogue(RootNavigator::main());

    FormWidgetState::Options o;
    o.formKey = &FormKeys::editIdentityNameFormKey();
    o.key = &FormKeys::renameAccountForm();
    o.autofocusField = QStringLiteral("name");
    NameForm::NameOptions n;
    n.label = texts.settingAccountName();
    QPointer<RenameAccountDialog> self(this);
    // A dialog already gone answers "available", as its account list went with it.
    n.checkAvailability = [self](QString name) -> QCoro::Task<bool> {
        co_return !self || isAvailable(self->_accounts, self->_user.address(), name);
    };
    _form = new NameForm(o, n, NameFormState{user.label()},
                         [self](NameFormState state) -> QCoro::Task<std::optional<bool>> {
                             // This callback is not a coroutine itself: it returns the task of
                             // rename, or one that ends at once with false when the dialog is
                             // gone.
                             if (!self)
                                 return []() -> QCoro::Task<std::optional<bool>> {
                                     co_return false;
                                 }();
                             return self->rename(std::move(state.name));
                         });
    _form->setObjectName(QStringLiteral("renameAccountForm"));

    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(_form);
    NameForm *form = _form;
    auto *dialog = new AppDialog(
        texts.renameAccountTitle(), DialogColumn::scrolled(column, 320, 640),
        standardActions(
            [form] { detached(form->submit(), QStringLiteral("rename account")); },
            texts.update()));
    // A typed name is an edit: Escape or a tap beside the dialog asks
    // before it is lost, as every road out of an edit does; Cancel is the
    // person's own "discard".
    QPointer<EditExit> exit = new EditExit(this, [self] {
        if (self)
            DialogRoute::closeFrom(self);
    });
    auto *frame = new DialogScaffold(dialog, {true, true, {}, {}});
    frame->setOnDismiss([exit] {
        if (exit)
            detached(exit->escape(), QStringLiteral("rename account left"));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

QCoro::Task<std::optional<bool>> RenameAccountDialog::rename(QString name) {
    // The exact text decides: a change of letter case alone is a rename.
    if (name == _user.label() || _renaming)
        co_return true;
    // The dialog may be deleted during the await below; after it, members are reached through
    // `self` only, once it has been tested.
    QPointer<RenameAccountDialog> self(this);
    QPointer<User> user(&_user);
    // Blocks a second submit while the call runs: that one ends at once with true and starts no
    // other rename.
    _renaming = true;
    AppBannerPresenter banner;
    auto start = [user, name] {
        return user ? user->renameAccount(name) : []() -> QCoro::Task<void> { co_return; }();
    };
    QCoro::Task<std::optional<bool>> renaming = guardFfiCall(start, banner);
    // Only the presence of a value counts, not the bool inside: an empty result is a failed call.
    const std::optional<bool> renamed = co_await renaming;
    if (!self)
        co_return renamed.has_value();
    // Cleared on failure as well, so that the person can submit again from the open dialog.
    self->_renaming = false;
    if (renamed)
        DialogRoute::closeFrom(self, true);
    co_return renamed.has_value();
}

QCoro::Task<bool> openRenameAccountDialog() {
    beforeShowDialog();
    QWidget *content = guardedDialog([](QWidget *parent) -> QWidget * {
        User *user = UserScope::of(parent);
        if (!user)
            return new QWidget(parent);
        return new RenameAccountDialog(*user, AppContext::model().accounts().list(), parent);
    });
    QCoro::Task<std::any> showing =
        DialogRoute::show(QStringLiteral("rename-account"), DialogRoute::Kind::modal, content);
    std::any closed = co_await showing;
    // A dialog dismissed without a rename carries no bool, which counts as false.
    co_return dialogValue<bool>(closed).value_or(false);
}
