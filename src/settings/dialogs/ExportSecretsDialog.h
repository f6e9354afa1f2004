#pragma once

#include "settings/dialogs/StepDialog.h"

#include "model/Result.h"

class ExportConfirmAccess;
class LabeledSwitch;

// Writes the account's secrets out of the vault without encryption (every
// secret, or with `authenticator` only the authenticator folder): the person
// acknowledges that, confirms the identity, chooses where to save, and the
// core library writes the file there. Ends with the file's path, the
// failure, or nothing when cancelled before the export started.
class ExportSecretsDialog : public StepDialog {
    Q_OBJECT
public:
    enum class Step { acknowledge, access, exporting };

    ExportSecretsDialog(User &user, bool authenticator, Services services = {},
                        QWidget *parent = nullptr);

    // The name the save dialog suggests.
    static QString suggestedName(bool authenticator);

    Step step() const { return isWorking() ? Step::exporting : _step; }
    bool isAuthenticator() const { return _authenticator; }
    LabeledSwitch *acknowledgement() const { return _switch; }
    ExportConfirmAccess *access() const { return _access; }

signals:
    // Exactly once: the path, the failure, or nothing (cancelled).
    void finished(std::optional<Result<QString>> result);

public slots:
    void submit() override;

protected:
    void identityConfirmed() override;
    void conclude(std::optional<ProgressRun> run) override;

private:
    void acknowledge(bool on);
    void toAccess();

    bool _authenticator;
    Step _step = Step::acknowledge;
    bool _acknowledged = false;
    LabeledSwitch *_switch;
    ExportConfirmAccess *_access = nullptr;
};

// Opens the unencrypted export ("export-secrets") or the authenticator
// export ("export-authenticator") on the main navigator's dialog layer;
// answers when it closes.
QCoro::Task<std::optional<Result<QString>>>
openExportSecretsDialog(User &user, StepDialog::Services services = {});
QCoro::Task<std::optional<Result<QString>>>
openExportAuthenticatorDialog(User &user, StepDialog::Services services = {});
