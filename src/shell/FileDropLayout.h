#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class User;
class FileDropFrame;

// Makes a page body a drop zone for files dragged in from the desktop: each
// dropped regular file becomes a file secret of the signed-in account. The
// upload itself is a hook that the vault fills; until it does, and while
// nobody is signed in or after an uncaught error, drags are refused.
class FileDropLayout : public QWidget {
    Q_OBJECT
public:
    // The user, the location the drop happened on, the target folder and the
    // local paths, in the order dropped.
    using UploadHook = std::function<QCoro::Task<void>(User *user, QString location, Summary folder,
                                                       QStringList paths)>;

    explicit FileDropLayout(QWidget *child, QWidget *parent = nullptr);

    static void setUploadHook(UploadHook hook);
    static bool hasUploadHook();

    // The folder a drop lands in: the selected folder, or the default folder
    // when none is selected or the selected one is the archive, contacts or
    // authenticator folder.
    static Summary targetFolder(const User &user);
    // The local paths of the dropped URLs that name existing regular files
    // (links resolved); directories, sockets, dangling links and remote URLs
    // are left out.
    static QStringList localFilePaths(const QList<QUrl> &urls);

    bool dragOver() const { return _dragOver; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    User *activeUser() const;
    void setDragOver(bool over);
    QCoro::Task<void> dropped(QStringList paths);

    FileDropFrame *_frame;
    bool _dragOver = false;
};
