/*
 * Builds a page with lead text above a restore button and frames both in a LogoLayout. The
 * button's handler starts openImportAccountDialog as a detached task and captures nothing, so it
 * does not depend on this page staying alive.
 */
#include "onboarding/ImportAccount.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "onboarding/HomeTextCopy.h"
#include "onboarding/LargeButton.h"
#include "onboarding/LogoLayout.h"
#include "onboarding/NewAccountType.h"
#include "onboarding/dialogs/ImportAccountDialog.h"

#include <QVBoxLayout>

ImportAccount::ImportAccount(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ImportAccount"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    column->addWidget(new HomeTextCopy(texts.importArchiveCopy(), content));
    _restore = new LargeButton(
        QStringLiteral("account:import-archive"), texts.restore(), NewAccountType::importGlyph,
        [] { detached(openImportAccountDialog(), QStringLiteral("import account dialog")); },
        content);
    column->addWidget(_restore, 0, Qt::AlignHCenter);

    // Created under the outer parent; adding it to the layout below makes this page its parent, so
    // it is deleted with the page.
    auto *logo = new LogoLayout(content, true, false, parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logo);
}
