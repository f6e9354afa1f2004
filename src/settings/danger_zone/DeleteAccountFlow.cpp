#include "settings/danger_zone/DeleteAccountFlow.h"

#include "controls/Alert.h"
#include "controls/ControlCatalogue.h"
#include "controls/LabeledSwitch.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/preferences/AuthPreferences.h"
#include "navigation/DialogRoute.h"
#include "settings/danger_zone/ConfirmDangerZoneChange.h"
#include "settings/danger_zone/ConfirmPresence.h"
#include "settings/danger_zone/DangerZoneTasks.h"
#include "settings/danger_zone/TryDangerZoneChange.h"

#include <QVBoxLayout>

DeleteAccountFlow::DeleteAccountFlow(DangerZoneContext context, QWidget *parent)
    : DangerZoneFlow(std::move(context), parent) {
    setObjectName(QStringLiteral("delete-account-flow"));
}

DeleteAccountFlow::Step DeleteAccountFlow::step() const {
    if (!_presenceConfirmed)
        return Step::presence;
    if (!_acknowledged || !_changeConfirmed)
        return Step::confirm;
    return Step::change;
}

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
        return new ConfirmPresence({.text = texts.deleteAccountText(),
                                    .onVerified =
                                        [this](const QString &) {
                                            _presenceConfirmed = true;
                                            refresh();
                                        },
                                    .user = &user(),
                                    .banner = banner()});
    case Step::confirm: {
        auto *extra = new QWidget;
        auto *column = new QVBoxLayout(extra);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        _switch = new LabeledSwitch(texts.deleteAccountAcknowledgement(), _acknowledged,
                                    [this](bool value) { acknowledge(value); });
        _switch->setObjectName(QStringLiteral("accept-consequences"));
        column->addWidget(_switch);
        column->addWidget(new Alert(texts.deleteAccountFinalWarning(), AlertKind::warn));
        _confirm = new ConfirmDangerZoneChange({.nextLabel = texts.deleteAccount(),
                                                .onNext =
                                                    [this] {
                                                        _changeConfirmed = true;
                                                        refresh();
                                                    },
                                                .extra = extra,
                                                .canProceed = _acknowledged,
                                                .user = &user(),
                                                .fileDialogs = context().fileDialogs,
                                                .banner = banner()});
        return _confirm;
    }
    case Step::change:
        break;
    }
    return new TryDangerZoneChange(
        {.task = DangerZoneTasks::deleteAccount(context().user, context().model,
                                                DialogRoute::of(this), texts.accountDeleted()),
         .runningText = texts.deletingAccount(),
         .doneText = texts.accountDeleted(),
         .user = &user(),
         .lock = &context().model->authPreferences().autoLock()});
}
