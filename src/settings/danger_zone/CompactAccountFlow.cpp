/*
 * Takes the account through three steps: password check, confirmation, then the compaction itself.
 * Two flags, set by the callbacks of the first two views, decide through step() which view
 * buildStep() makes next.
 */
#include "settings/danger_zone/CompactAccountFlow.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "settings/danger_zone/ConfirmDangerZoneChange.h"
#include "settings/danger_zone/DangerZoneTasks.h"

CompactAccountFlow::CompactAccountFlow(DangerZoneContext context, QWidget *parent)
    : DangerZoneFlow(std::move(context), parent) {
    setObjectName(QStringLiteral("compact-account-flow"));
}

// The flags are tested in step order: with the password confirmed but the change not, this gives
// confirm.
CompactAccountFlow::Step CompactAccountFlow::step() const {
    if (!_presenceConfirmed)
        return Step::presence;
    if (!_changeConfirmed)
        return Step::confirm;
    return Step::change;
}

QWidget *CompactAccountFlow::buildStep(int shown) {
    const AppLocalizations &texts = controlCatalogue(this);
    switch (Step(shown)) {
    case Step::presence:
        return presenceStep(texts.compactAccountText(),
                            [this](const QString &) { _presenceConfirmed = true; });
    case Step::confirm:
        return confirmStep(
            texts.compactAccount(), [this] { _changeConfirmed = true; },
            withUnseenVersionsWarning(nullptr));
    case Step::change:
        break;
    }
    // step() asks for this view only when both flags are set.
    return changeStep(DangerZoneTasks::compactAccount(context().user), texts.compactingAccount(),
                      texts.compactAccountComplete());
}
