#include "settings/danger_zone/CompactAccountFlow.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/preferences/AuthPreferences.h"
#include "settings/danger_zone/ConfirmDangerZoneChange.h"
#include "settings/danger_zone/ConfirmPresence.h"
#include "settings/danger_zone/DangerZoneTasks.h"
#include "settings/danger_zone/TryDangerZoneChange.h"

CompactAccountFlow::CompactAccountFlow(DangerZoneContext context, QWidget *parent)
    : DangerZoneFlow(std::move(context), parent) {
    setObjectName(QStringLiteral("compact-account-flow"));
}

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
        return new ConfirmPresence({.text = texts.compactAccountText(),
                                    .onVerified =
                                        [this](const QString &) {
                                            _presenceConfirmed = true;
                                            refresh();
                                        },
                                    .user = &user(),
                                    .banner = banner()});
    case Step::confirm:
        return new ConfirmDangerZoneChange({.nextLabel = texts.compactAccount(),
                                            .onNext =
                                                [this] {
                                                    _changeConfirmed = true;
                                                    refresh();
                                                },
                                            .user = &user(),
                                            .fileDialogs = context().fileDialogs,
                                            .banner = banner()});
    case Step::change:
        break;
    }
    return new TryDangerZoneChange({.task = DangerZoneTasks::compactAccount(context().user),
                                    .runningText = texts.compactingAccount(),
                                    .doneText = texts.compactAccountComplete(),
                                    .user = &user(),
                                    .lock = &context().model->authPreferences().autoLock()});
}
