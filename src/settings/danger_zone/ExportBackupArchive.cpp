/*
 * Offers a backup archive and follows it through three displays: the offer, the running export and
 * the confirmation. The display follows from _backupFile and _exported alone; whatever changes one
 * of them calls rebuild(), which clears the layout and builds the matching part. Choosing a file
 * starts the export, and a failed export clears the file, which leads back to the offer.
 */
#include "settings/danger_zone/ExportBackupArchive.h"

#include "controls/Alert.h"
#include "controls/AppProgressIndicator.h"
#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/FileDialogs.h"
#include "helpers/QtFileDialogs.h"
#include "helpers/SuggestedFileName.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/ports/BannerPresenter.h"
#include "model/user/User.h"
#include "settings/danger_zone/TryDangerZoneChange.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Created on first use and kept until the program ends, so the reference stays valid while a
// coroutine waits on a dialog.
FileDialogs &platformSaveDialogs() {
    static QtFileDialogs dialogs;
    return dialogs;
}

// The archive's task: the handle and the path are its own copies.
QCoro::Task<std::any> writeArchive(std::shared_ptr<AccountUser> account, QString path) {
    QFuture<void> writing = account->exportArchiveFile(path);
    co_await writing;
    co_return std::any(path);
}

} // namespace

// The user is held by a guarded pointer, but fileDialogs and banner are plain ones: either may be
// null, and otherwise must outlive this widget.
ExportBackupArchive::ExportBackupArchive(User &user, FileDialogs *fileDialogs,
                                         BannerPresenter *banner, QWidget *parent)
    : QWidget(parent), _user(&user), _fileDialogs(fileDialogs), _banner(banner) {
    setObjectName(QStringLiteral("backup"));
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Static, with a guarded pointer in place of `this`, because the widget can be deleted while the
// save dialog is open.
QCoro::Task<void> ExportBackupArchive::chooseFile(QPointer<ExportBackupArchive> self) {
    if (!self || !self->_user)
        co_return;
    FileDialogs &dialogs = self->_fileDialogs ? *self->_fileDialogs : platformSaveDialogs();
    const QString title = controlCatalogue(self).exportArchive();
    const QString suggested = suggestedFileName(self->_user->address(), QStringLiteral("zip"));
    // Everything read from self has to be tested again after this wait. A file set in the meantime
    // is kept and the new choice dropped, so an export under way is not replaced.
    const std::optional<QString> chosen = co_await dialogs.saveFile(self, title, suggested);
    // A cancelled dialog changes nothing.
    if (!self || !chosen || self->_backupFile)
        co_return;
    self->_backupFile = *chosen;
    self->rebuild();
}

// No file gives the offer, a file without _exported gives the progress, and both give the check
// line.
void ExportBackupArchive::rebuild() {
    while (QLayoutItem *item = _body->takeAt(0)) {
        // Later, as the progress view that reports may be the one going.
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // takeAt() passes the layout item to the caller, and deleting the item does not delete its
        // widget, so each is released separately.
        delete item;
    }
    const AppLocalizations &texts = controlCatalogue(this);
    if (!_backupFile) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *text = new QLabel(texts.dangerZoneCreateBackup());
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        auto *button = new QPushButton(texts.exportArchive());
        button->setObjectName(QStringLiteral("backup:export"));
        button->setProperty("variant", QStringLiteral("text"));
        QPointer<ExportBackupArchive> self(this);
        // The coroutine is given the guarded pointer, not `this`, so it can notice that the widget
        // has gone.
        connect(button, &QPushButton::clicked, this, [self] {
            detached(self.data(), chooseFile(self), QStringLiteral("choose backup file"));
        });
        line->addWidget(text, 1);
        line->addWidget(button);
        auto *offer = new Alert(row, AlertKind::info);
        offer->setObjectName(QStringLiteral("backup:offer"));
        _body->addWidget(offer);
        return;
    }
    if (!_exported) {
        std::shared_ptr<AccountUser> account = _user ? _user->accountHandle() : nullptr;
        const QString path = *_backupFile;
        std::vector<ProgressTask> tasks;
        // A single task, which uses neither the progress callback nor the results of earlier
        // tasks.
        tasks.push_back([account, path](const ProgressCallback &, const std::vector<std::any> &) {
            return writeArchive(account, path);
        });
        QPointer<ExportBackupArchive> self(this);
        auto *progress = new AppProgressIndicator(
            std::move(tasks),
            [self](const ProgressRun &run) {
                if (!self)
                    return;
                // The banner is optional, but the file is cleared either way; left set, rebuild()
                // would start the same export again instead of showing the offer.
                if (run.hasError()) {
                    if (self->_banner)
                        self->_banner->showErrorMessage(ErrorMessage::messageOf(run.error()));
                    self->_backupFile.reset();
                } else {
                    self->_exported = true;
                }
                // Replaces the progress view that is calling at this moment, which is why
                // rebuild() deletes old widgets later.
                self->rebuild();
            },
            {}, AppProgressIndicator::defaultDelay, texts.exportingArchive());
        progress->setObjectName(QStringLiteral("backup:progress"));
        _body->addWidget(progress);
        return;
    }
    QWidget *done =
        TryDangerZoneChange::checkLine(texts.archiveExported(), QStringLiteral("backup:exported"));
    _body->addWidget(done);
}
