#pragma once

#include "settings/dialogs/StepDialog.h"

#include "ffi/api/types/Summary.h"
#include "model/Result.h"

class ChoosePassphraseForm;
class CheckboxLabel;

// Writes one folder of the signed-in account to a folder file under a
// password of its own: the password (a generated passphrase) and whether the
// account keeps it, the identity, where to save, then the export. Ends with
// the folder, the failure, or nothing when cancelled before the export.
class ExportFolderDialog : public StepDialog {
    Q_OBJECT
public:
    enum class Step { password, identity, exporting };

    ExportFolderDialog(User &user, Summary folder, Services services = {},
                       QWidget *parent = nullptr);

    // The name the save dialog suggests: the folder's name, made safe, with ".vault".
    static QString suggestedName(const Summary &folder);

    Step step() const { return isWorking() ? Step::exporting : _step; }
    ChoosePassphraseForm *passwordForm() const { return _passwordForm; }
    CheckboxLabel *savePasswordBox() const { return _savePasswordBox; }
    bool savesPassword() const { return _savePassword; }

signals:
    // Exactly once: the folder, the failure, or nothing (cancelled).
    void finished(std::optional<Result<Summary>> result);

public slots:
    void submit() override;

protected:
    void identityConfirmed() override;
    void conclude(std::optional<ProgressRun> run) override;

private:
    void toIdentity();

    Summary _folder;
    Step _step = Step::password;
    ChoosePassphraseForm *_passwordForm;
    CheckboxLabel *_savePasswordBox;
    QString _password;
    bool _savePassword = true;
};

// Opens the dialog ("export-folder") for `folder` on the main navigator's
// dialog layer; answers when it closes.
QCoro::Task<std::optional<Result<Summary>>>
openExportFolderDialog(User &user, Summary folder, StepDialog::Services services = {});
