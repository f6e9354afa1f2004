/*
 * Assembles an account context from one set of presenters and dialog openers, created at the first
 * call and shared by later ones. Which file dialogs it gets is decided during the call, so an
 * override has to be set before the context is built.
 */
#include "vault/lists/VaultAccountContext.h"

#include "controls/AppBannerPresenter.h"
#include "controls/AppToastPresenter.h"
#include "dialogs/AppDialogOpeners.h"
#include "helpers/QtFileDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/Clock.h"
#include "model/Detached.h"
#include "model/ports/AppNavigator.h"
#include "model/user/User.h"
#include "router/AppContext.h"

#include <QPointer>

namespace {
// Borrowed: nothing here deletes it, so it must stay alive until it is replaced or set to null.
FileDialogs *overridden = nullptr;
} // namespace

void VaultAccountContext::setFileDialogs(FileDialogs *dialogs) {
    overridden = dialogs;
}

AccountContext VaultAccountContext::forUser(User &user, QWidget *parent) {
    static AppDialogOpeners dialogs;
    static QtFileDialogs fileDialogs;
    static AppToastPresenter toast;
    static AppBannerPresenter banner;
    // The count callback can be called after the user object is gone; the guarded pointer then
    // makes it do nothing.
    QPointer<User> owner(&user);
    return AccountContext{
        .account = user.accountHandle(),
        .dialogs = dialogs,
        .fileDialogs = overridden ? *overridden : static_cast<FileDialogs &>(fileDialogs),
        .toast = toast,
        .banner = banner,
        .navigator = AppNavigator::current(),
        .clock = Clock::system(),
        .texts = []() -> const AppLocalizations & { return AppContext::intl(); },
        .loadDocumentCount =
            [owner] {
                if (owner)
                    detached(owner->loadDocumentCount(), QStringLiteral("load document counts"));
            },
        .parent = parent ? parent->window() : nullptr,
    };
}
