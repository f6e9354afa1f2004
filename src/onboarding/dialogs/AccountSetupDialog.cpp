#include "onboarding/dialogs/AccountSetupDialog.h"

#include "controls/ControlCatalogue.h"
#include "controls/DialogAppBar.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/OpenDialogs.h"
#include "icons/GlyphIcon.h"
#include "icons/IconWithTitle.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/UserScope.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "onboarding/AccountSetupPages.h"

#include <QPointer>
#include <QVBoxLayout>

AccountSetupDialog::AccountSetupDialog(AppModel &model, User &user, FileDialogs *fileDialogs,
                                       QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("account-setup-dialog"));
    QPointer<AccountSetupDialog> self(this);
    _pages = new AccountSetupPages(
        model, user,
        [self] {
            if (self)
                DialogRoute::closeFrom(self);
        },
        fileDialogs, this);
    auto *title = new IconWithTitle(new GlyphIcon(setupGlyph),
                                    controlCatalogue(parent).settingAccountSetup());
    title->setObjectName(QStringLiteral("page:title"));
    auto *appBar = new DialogAppBar(title, {}, true, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FullScreenScaffold(_pages, appBar));
}

QCoro::Task<void> openAccountSetupDialog(FileDialogs *fileDialogs) {
    beforeShowDialog();
    // The guard builds its content before it joins the window, so the model
    // is taken from the main navigator's scope here.
    QPointer<AppModel> model(&AppContext::model());
    // Built before the wait: GCC destroys a capturing temporary inside a
    // co_await expression twice.
    QWidget *content = guardedDialog([fileDialogs, model](QWidget *parent) -> QWidget * {
        User *user = UserScope::of(parent);
        if (!user || !model)
            return new QWidget;
        return new AccountSetupDialog(*model, *user, fileDialogs);
    });
    QCoro::Task<std::any> shown =
        DialogRoute::show(QStringLiteral("account-setup"), DialogRoute::Kind::general, content);
    std::any closed = co_await std::move(shown);
    Q_UNUSED(closed)
}
