#pragma once

#include "model/user/User.h"
#include <QCoro/QCoroTask>

#include <QPointer>
#include <QWidget>

#include <optional>

class BannerPresenter;
class FileDialogs;
class QVBoxLayout;

// The offer to export a backup archive before an account-wide change: the
// save dialog picks the file, the core library writes the archive there,
// and a check line confirms it. A failure shows in the dialog's banner and
// brings the offer back. Nothing waits for it.
class ExportBackupArchive : public QWidget {
    Q_OBJECT
public:
    ExportBackupArchive(User &user, FileDialogs *fileDialogs, BannerPresenter *banner,
                        QWidget *parent = nullptr);

    const std::optional<QString> &backupFile() const { return _backupFile; }
    bool exported() const { return _exported; }

private:
    static QCoro::Task<void> chooseFile(QPointer<ExportBackupArchive> self);
    void rebuild();

    QPointer<User> _user;
    FileDialogs *_fileDialogs;
    BannerPresenter *_banner;
    std::optional<QString> _backupFile;
    bool _exported = false;
    QVBoxLayout *_body;
};
