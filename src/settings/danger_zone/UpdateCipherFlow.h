#pragma once

#include "settings/danger_zone/CipherSelection.h"
#include "settings/danger_zone/DangerZoneFlow.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>
#include <utility>

class QVBoxLayout;

// Changing the cipher, and maybe the key derivation, of the signed-in
// account: the password (kept for the change, which needs it), the choice
// against what the identity folder uses now, the confirmation with the
// changes spelt out, then the change and the folders read again.
class UpdateCipherFlow : public DangerZoneFlow {
    Q_OBJECT
public:
    enum class Step { presence, choose, confirm, change };
    // What the account uses now, then what the person chose.
    using CipherChange = std::pair<CipherSelection, CipherSelection>;

    explicit UpdateCipherFlow(DangerZoneContext context, QWidget *parent = nullptr);
    ~UpdateCipherFlow() override;

    Step step() const;

    // The confirmation's lines: each change as its label and
    // "<current> -> <new>".
    static QList<std::pair<QString, QString>>
    changeLines(const CipherChange &change, const QString &cipherTitle, const QString &kdfTitle);

protected:
    int currentStep() const override { return int(step()); }
    QWidget *buildStep(int step) override;

private:
    QWidget *chooseStep();
    QWidget *confirmChangeStep();
    static QCoro::Task<void> loadCurrent(QPointer<UpdateCipherFlow> self, QPointer<QWidget> view,
                                         QVBoxLayout *layout);

    std::optional<QString> _accountPassword;
    std::optional<CipherChange> _cipherChange;
    bool _changeConfirmed = false;
};
