/*
 * Wraps the update flow, made for the given user, in a titled box at the top of the page. The page
 * itself only arranges widgets; the flow is made before them, in the initialiser list.
 */
#include "settings/about/Update.h"

#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"
#include "controls/PagePadding.h"
#include "controls/SoftwareUpdateFlow.h"
#include "dialogs/messages/SoftwareUpdateDialog.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

Update::Update(SoftwareUpdate &update, User &user, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent), _flow(newSoftwareUpdateFlow(update, &user)) {
    setObjectName(QStringLiteral("Update"));
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("version"));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BoxTitle(texts.version()));
    auto *boxed = new QWidget;
    auto *boxLayout = new QVBoxLayout(boxed);
    boxLayout->setContentsMargins(12, 12, 12, 12);
    // Adding the flow makes boxed its parent widget, so _flow is a pointer for access and not an
    // owner.
    boxLayout->addWidget(_flow);
    column->addWidget(new BorderBox(boxed));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PagePadding(inner));
    // Keeps the box at the top when the page is taller than it.
    layout->addStretch(1);
}
