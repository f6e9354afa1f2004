/*
 * Stacks a warning above the identity check it is given, with no logic of its own.
 */
#include "settings/dialogs/ExportConfirmAccess.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

ExportConfirmAccess::ExportConfirmAccess(ConfirmIdentity *identity, QWidget *parent)
    : QWidget(parent), _identity(identity) {
    setObjectName(QStringLiteral("export-confirm-access"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *warning = new Alert(controlCatalogue(parent).exportSecretsNotice(), AlertKind::warn);
    warning->setObjectName(QStringLiteral("export-secrets:notice"));
    column->addWidget(warning);
    // The layout reparents the check to this widget, which deletes it from then on; identity() is
    // valid only that long.
    column->addWidget(_identity);
}
