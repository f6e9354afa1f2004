/*
 * Lists the ways to add an account as a column of AccountTypeButtons under a short text. Each
 * button gets its key, label, explanation, glyph and the path of its route, so this widget has no
 * click handling of its own. A further way needs a button here, a glyph in the header and a route.
 */
#include "onboarding/NewAccountType.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "navigation/FixedRoutes.h"
#include "onboarding/AccountTypeButton.h"
#include "onboarding/HomeTextCopy.h"

#include <QVBoxLayout>

NewAccountType::NewAccountType(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("new-account-type"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new HomeTextCopy(texts.addAccountCopy(), this));
    // Adds to the column's spacing of 8, so the text stands 16 above the first button, while the
    // buttons are 8 apart.
    column->addSpacing(8);
    // The path is taken from the route object and not written out, so a button follows its route
    // if the path changes.
    column->addWidget(new AccountTypeButton(QStringLiteral("account:create"), texts.newAccount(),
                                            texts.addAccountText(), createGlyph,
                                            NewAccountCreateRoute().uri().path(), this));
    column->addWidget(new AccountTypeButton(QStringLiteral("account:connect"), texts.connect(),
                                            texts.connectDeviceText(), connectGlyph,
                                            NewAccountConnectRoute().uri().path(), this));
    column->addWidget(new AccountTypeButton(QStringLiteral("account:import"), texts.import_(),
                                            texts.connectBackupText(), importGlyph,
                                            NewAccountImportRoute().uri().path(), this));
}
