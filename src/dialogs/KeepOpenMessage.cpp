#include "dialogs/KeepOpenMessage.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

KeepOpenMessage::KeepOpenMessage(QWidget *parent)
    : Alert(controlCatalogue(parent).keepDialogOpen(), AlertKind::info, parent) {
    setObjectName(QStringLiteral("keep-open-message"));
}
