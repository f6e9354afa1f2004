#pragma once

#include "settings/dialogs/StepDialog.h"

#include "ffi/api/types/Summary.h"
#include "model/Result.h"

class FileImportForm;
class LabeledSwitch;
class PassphraseForm;

// Reads a folder file into the signed-in account: the file (its folder is
// read without a password), the file's password (and, when the account
// already has that folder, whether to overwrite it), the identity, then the
// import. Ends with the imported folder, the failure, or nothing when
// cancelled before the import started.
class ImportFolderDialog : public StepDialog {
    Q_OBJECT
public:
    enum class Step { file, password, identity, importing };

    explicit ImportFolderDialog(User &user, Services services = {}, QWidget *parent = nullptr);

    Step step() const { return _step; }
    FileImportForm *fileForm() const { return _fileForm; }
    PassphraseForm *passwordForm() const { return _passwordForm; }
    // Shown only when the account already has the file's folder.
    LabeledSwitch *overwriteSwitch() const { return _overwriteSwitch; }
    const std::optional<Summary> &folder() const { return _folder; }

    // Runs the import: the core library adds the folder (or replaces it with
    // overwrite), and the user's folder list takes it in place of a folder
    // with its id, else at the end; the counts reload in the background.
    static QCoro::Task<Summary> importFolder(QPointer<User> user, QString path, QString password,
                                             bool overwrite);

signals:
    // Exactly once: the folder, the failure, or nothing (cancelled).
    void finished(std::optional<Result<Summary>> result);

public slots:
    void submit() override;

protected:
    void identityConfirmed() override;
    void conclude(std::optional<ProgressRun> run) override;

private:
    QCoro::Task<std::optional<bool>> readFile(QString path);
    void toPassword();
    void toIdentity();

    Step _step = Step::file;
    FileImportForm *_fileForm;
    PassphraseForm *_passwordForm = nullptr;
    LabeledSwitch *_overwriteSwitch = nullptr;
    QString _path;
    std::optional<Summary> _folder;
    QString _password;
    bool _overwrite = false;
};

// Opens the dialog ("import-folder") on the main navigator's dialog layer;
// answers when it closes.
QCoro::Task<std::optional<Result<Summary>>>
openImportFolderDialog(User &user, StepDialog::Services services = {});
