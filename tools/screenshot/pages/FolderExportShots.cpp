#include "FolderExportShots.h"

#include "Shot.h"

#include "forms/ChoosePassphraseForm.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "helpers/FileDialogs.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "settings/dialogs/ExportFolderDialog.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Saves every export into one scratch file.
class ScratchSaveDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget *, QString, QStringList) override {
        co_return std::nullopt;
    }
    QCoro::Task<QStringList> openFiles(QWidget *, QString, QStringList) override {
        co_return QStringList();
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString name) override {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                               QStringLiteral("/tvm-shot");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        QFile::remove(path);
        co_return path;
    }
    QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *, QString) override {
        co_return std::nullopt;
    }
};

ExportFolderDialog *shownDialog() {
    return RootNavigator::main()->window()->findChild<ExportFolderDialog *>(
        QStringLiteral("export-folder-dialog"));
}

} // namespace

QCoro::Task<void> openExportFolderShot(QString step) {
    User *user = AppContext::user();
    if (!user)
        co_return;
    QCoro::Task<Summary> creating = user->createFolder(QStringLiteral("Travel"));
    const Summary travel = co_await std::move(creating);
    static ScratchSaveDialogs files;
    StepDialog::Services services;
    services.fileDialogs = &files;
    detached(
        [](User *user, Summary folder, StepDialog::Services services) -> QCoro::Task<void> {
            QCoro::Task<std::optional<Result<Summary>>> dialog =
                openExportFolderDialog(*user, folder, services);
            std::optional<Result<Summary>> closed = co_await std::move(dialog);
            Q_UNUSED(closed)
        }(user, travel, services),
        QStringLiteral("folder export dialog"));
    co_await Shot::settle(800);
    ExportFolderDialog *dialog = shownDialog();
    // The generated password comes from the core library.
    for (int wait = 0; wait < 50 && dialog && !dialog->passwordForm()->password(); ++wait) {
        co_await Shot::settle(100);
        dialog = shownDialog();
    }
    if (!dialog || step == QStringLiteral("password"))
        co_return;
    dialog->submitButton()->click();
    co_await Shot::settle(500);
    dialog = shownDialog();
    if (!dialog || step == QStringLiteral("identity") || !dialog->identity() ||
        !dialog->identity()->passwordForm())
        co_return;
    PassphraseField *field =
        dialog->identity()->passwordForm()->form()->cell()->passphraseField();
    // As typed, so that the form hears of it.
    field->clear();
    field->insert(QStringLiteral("correct horse battery staple"));
    dialog->submitButton()->click();
    co_await Shot::settle(100);
}
