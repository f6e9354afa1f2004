#pragma once

#include "ffi/api/types/ImportResult.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/Summary.h"
#include "model/Result.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class BannerPresenter;
class ChooseImportFormat;
class FileDialogs;
class FileImportForm;
class QStackedLayout;
class User;

// Imports another password manager's export into a new folder of the
// signed-in account: a choosing step (the source program and the file),
// then an importing step under a progress indicator. Ends with the new
// folder and the rows left out, the failure, or nothing when dismissed; a tap outside dismisses it
// in both steps, and an import that ends after that closes nothing.
class ImportSecretsDialog : public QWidget {
    Q_OBJECT
public:
    ImportSecretsDialog(User &user, FileDialogs *fileDialogs = nullptr, QWidget *parent = nullptr);

    ChooseImportFormat *formatChooser() const { return _chooser; }
    FileImportForm *form() const { return _form; }
    const std::optional<ImportTarget> &target() const { return _target; }
    ImportFormat format() const { return _format; }

    // The folder's name for a file: its name without the last extension.
    static QString folderNameFor(const QString &path);
    // Runs the import of the target: the core library reads the file into a
    // new folder, which joins the user's folders; the counts reload.
    static QCoro::Task<ImportResult> importSecrets(QPointer<User> user, ImportTarget target);

signals:
    // Exactly once: the import's result, the failure, or nothing (dismissed).
    void finished(std::optional<Result<ImportResult>> result);

public slots:
    void cancel();

private:
    QCoro::Task<std::optional<bool>> startImport(std::optional<QString> name, QString path);
    void finish(std::optional<Result<ImportResult>> result);

    QPointer<User> _user;
    ImportFormat _format = ImportFormat::onePasswordCsv;
    std::optional<ImportTarget> _target;
    QStackedLayout *_steps;
    ChooseImportFormat *_chooser;
    FileImportForm *_form;
    bool _finished = false;
};

// Opens the dialog on the main navigator's dialog layer; answers when it
// closes. fileDialogs: the platform's when none is given.
QCoro::Task<std::optional<Result<ImportResult>>>
openImportSecretsDialog(User &user, FileDialogs *fileDialogs = nullptr);

// After an import that ended well: the success toast, presented by the
// caller, and the rows the import left out in the error banner.
void showImportNotice(const ImportResult &result, BannerPresenter &banner);
