/*
 * Leads through the deletion of the account: confirming presence, acknowledging the consequences,
 * then the change itself. The base class asks step() which view is due and buildStep() to make it;
 * the callbacks given to the views set the flags that step() reads.
 */
#include "settings/danger_zone/DeleteAccountFlow.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "controls/LabeledSwitch.h"
#include "l10n/AppLocalizations.h"
#include "navigation/DialogRoute.h"
#include "settings/danger_zone/ConfirmDangerZoneChange.h"
#include "settings/danger_zone/DangerZoneTasks.h"

#include <QVBoxLayout>

DeleteAccountFlow::DeleteAccountFlow(DangerZoneContext context, QWidget *parent)
    : DangerZoneFlow(std::move(context), parent) {
    setObjectName(QStringLiteral("delete-account-flow"));
}

// Derives the step from the flags, tested in order, so a later step is out of reach while an
// earlier flag is missing.
DeleteAccountFlow::Step DeleteAccountFlow::step() const {
    if (!_presenceConfirmed)
        return Step::presence;
    // Both flags are needed: with the switch on but the button not yet pressed, the step is still
    // confirm.
    if (!_acknowledged || !_changeConfirmed)
        return Step::confirm;
    return Step::change;
}

// Keeps the flag, the switch and the button in agreement. The two widgets exist only from the
// confirm step on, and the guarded pointers turn null when they are deleted, hence the checks.
void DeleteAccountFlow::acknowledge(bool value) {
    _acknowledged = value;
    if (_switch)
        _switch->setValue(value);
    if (_confirm)
        _confirm->setCanProceed(value);
}

QWidget *DeleteAccountFlow::buildStep(int shown) {
    const AppLocalizations &texts = controlCatalogue(this);
    switch (Step(shown)) {
    case Step::presence:
        return presenceStep(texts.deleteAccountText(),
                            [this](const QString &) { _presenceConfirmed = true; });
    case Step::confirm: {
        auto *extra = new QWidget;
        auto *column = new QVBoxLayout(extra);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        // Switch and button both start from _acknowledged, so a newly built step matches the flag.
        _switch = new LabeledSwitch(texts.deleteAccountAcknowledgement(), _acknowledged,
                                    [this](bool value) { acknowledge(value); });
        _switch->setObjectName(QStringLiteral("accept-consequences"));
        column->addWidget(_switch);
        column->addWidget(new Alert(texts.deleteAccountFinalWarning(), AlertKind::warn));
        _confirm = confirmStep(
            texts.deleteAccount(), [this] { _changeConfirmed = true; }, extra, _acknowledged);
        return _confirm;
    }
    case Step::change:
        break;
    }
    // The task gets the user, the model, the route and the text as its own values and holds no
    // pointer to this flow. The route is looked up now, while this widget is there to search from.
    return changeStep(DangerZoneTasks::deleteAccount(context().user, context().model,
                                                     DialogRoute::of(this), texts.accountDeleted()),
                      texts.deletingAccount(), texts.accountDeleted());
}
