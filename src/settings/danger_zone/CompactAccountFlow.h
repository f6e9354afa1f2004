#pragma once

#include "settings/danger_zone/DangerZoneFlow.h"

// Compacting the signed-in account: the password, the confirmation, then
// the core library rewrites every folder without its event history.
class CompactAccountFlow : public DangerZoneFlow {
    Q_OBJECT
public:
    enum class Step { presence, confirm, change };

    explicit CompactAccountFlow(DangerZoneContext context, QWidget *parent = nullptr);

    Step step() const;

protected:
    int currentStep() const override { return int(step()); }
    QWidget *buildStep(int step) override;

private:
    bool _presenceConfirmed = false;
    bool _changeConfirmed = false;
};
