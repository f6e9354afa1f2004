/*
 * Builds the page for joining an account from another device: a text and the Pair button in one
 * column, set inside a LogoLayout that fills the page.
 */
#include "onboarding/ConnectAccount.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "onboarding/HomeTextCopy.h"
#include "onboarding/LargeButton.h"
#include "onboarding/LogoLayout.h"
#include "onboarding/NewAccountType.h"
#include "onboarding/dialogs/PairAcceptDialog.h"

#include <QVBoxLayout>

ConnectAccount::ConnectAccount(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ConnectAccount"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    column->addWidget(new HomeTextCopy(texts.connectCopy(), content));
    // The handler captures nothing and the dialog runs as a detached task, so it does not refer to
    // this page and may outlast it. The button is kept in _pair for pairButton.
    _pair = new LargeButton(
        QStringLiteral("account:pair-device"), texts.pair(), NewAccountType::connectGlyph,
        [] { detached(openPairAcceptDialog(), QStringLiteral("pair accept dialog")); }, content);
    column->addWidget(_pair, 0, Qt::AlignHCenter);

    auto *logo = new LogoLayout(content, true, false, parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logo);
}
