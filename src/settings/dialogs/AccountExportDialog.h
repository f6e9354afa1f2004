#pragma once

#include "settings/dialogs/StepDialog.h"

#include "model/Result.h"

// Writes the signed-in account's backup archive (the whole account, still
// encrypted with the account password): the identity, where to save, then
// the export. Ends with the archive's path, the failure, or nothing when
// cancelled before the export.
class AccountExportDialog : public StepDialog {
    Q_OBJECT
public:
    explicit AccountExportDialog(User &user, Services services = {}, QWidget *parent = nullptr);

    // The name the save dialog suggests: the account address, made safe, with ".zip".
    static QString suggestedName(const QString &address);

signals:
    // Exactly once: the path, the failure, or nothing (cancelled).
    void finished(std::optional<Result<QString>> result);

public slots:
    void submit() override;

protected:
    void identityConfirmed() override;
    void conclude(std::optional<ProgressRun> run) override;

private:
    QString _address;
};

// Opens the dialog ("export-account") on the main navigator's dialog layer;
// answers when it closes.
QCoro::Task<std::optional<Result<QString>>>
openExportAccountDialog(User &user, StepDialog::Services services = {});
