#pragma once

#include "settings/danger_zone/DangerZoneFlow.h"

#include <QCoro/QCoroTask>

#include <optional>

// Changing the password of the signed-in account: the current password, a
// new one strong enough, the new one typed again exactly, the confirmation,
// then the change and the password's copies. The current password is not
// kept; the new one is dropped when the dialog closes.
class ChangePasswordFlow : public DangerZoneFlow {
    Q_OBJECT
public:
    enum class Step { presence, choose, confirmPassword, confirm, change };

    explicit ChangePasswordFlow(DangerZoneContext context, QWidget *parent = nullptr);
    ~ChangePasswordFlow() override;

    Step step() const;

protected:
    int currentStep() const override { return int(step()); }
    QWidget *buildStep(int step) override;

private:
    QWidget *confirmNewPassword();
    QCoro::Task<std::optional<bool>> confirmTyped(QString typed);

    bool _presenceConfirmed = false;
    bool _passwordConfirmed = false;
    bool _changeConfirmed = false;
    std::optional<QString> _newPassword;
};
