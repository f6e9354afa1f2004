#pragma once

#include "settings/danger_zone/DangerZoneFlow.h"

#include <QPointer>

class ConfirmDangerZoneChange;
class LabeledSwitch;

// Deleting the signed-in account: the password, the acknowledgement, then
// the core library deletes the account and the application forgets it.
class DeleteAccountFlow : public DangerZoneFlow {
    Q_OBJECT
public:
    enum class Step { presence, confirm, change };

    explicit DeleteAccountFlow(DangerZoneContext context, QWidget *parent = nullptr);

    Step step() const;
    bool acknowledged() const { return _acknowledged; }

protected:
    int currentStep() const override { return int(step()); }
    QWidget *buildStep(int step) override;

private:
    void acknowledge(bool value);

    bool _presenceConfirmed = false;
    bool _acknowledged = false;
    bool _changeConfirmed = false;
    QPointer<ConfirmDangerZoneChange> _confirm;
    QPointer<LabeledSwitch> _switch;
};
