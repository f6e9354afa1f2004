/*
 * Turns a drag from the desktop into a call of the shared upload hook. Entering decides whether
 * the drag is accepted and shows the frame; the drop checks again, collects the local paths and
 * starts the coroutine dropped(). That one fixes the target before it waits for the hook, then
 * navigates if the same user is still signed in, and reports a failure last.
 */
#include "shell/FileDropLayout.h"

#include "controls/AppBannerPresenter.h"
#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/CoreLog.h"
#include "model/Detached.h"
#include "model/SummaryExt.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/AppNavigator.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "navigation/AppContext.h"
#include "navigation/FolderRoute.h"
#include "navigation/RootNavigator.h"
#include "shell/FileDropFrame.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QVBoxLayout>

namespace {
FileDropLayout::UploadHook &uploadHook() {
    // One hook serves all the zones; as a function-local static it exists from its first use,
    // whatever the order of static initialisation.
    static FileDropLayout::UploadHook hook;
    return hook;
}
} // namespace

FileDropLayout::FileDropLayout(QWidget *child, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("file-drop"));
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(child);
    // Not in the column, because it lies over the child; its geometry therefore has to be set by
    // hand here and on each resize.
    _frame = new FileDropFrame(this);
}

void FileDropLayout::setUploadHook(UploadHook hook) {
    uploadHook() = std::move(hook);
}

bool FileDropLayout::hasUploadHook() {
    return static_cast<bool>(uploadHook());
}

Summary FileDropLayout::targetFolder(const User &user) {
    const UserFolders &folders = user.folders();
    const std::optional<Summary> &selected = folders.selected();
    if (selected && !SummaryExt::isArchive(*selected) && !SummaryExt::isContact(*selected) &&
        !SummaryExt::isAuthenticator(*selected))
        return *selected;
    return folders.findDefaultSummary();
}

QStringList FileDropLayout::localFilePaths(const QList<QUrl> &urls) {
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // QFileInfo follows links: a dangling one is not a file.
        const QFileInfo info(path);
        if (info.exists() && info.isFile())
            paths.append(path);
    }
    return paths;
}

// The single gate for drags: null means refuse. A non-null result also proves that the scope has a
// model, which dropped() relies on.
User *FileDropLayout::activeUser() const {
    AppModel *model = AppModelScope::of(this);
    if (!model || model->uncaughtException() || !hasUploadHook())
        return nullptr;
    return model->user();
}

void FileDropLayout::setDragOver(bool over) {
    _dragOver = over;
    _frame->setGeometry(rect());
    _frame->setVisible(over);
    if (over)
        _frame->raise();
}

void FileDropLayout::dragEnterEvent(QDragEnterEvent *event) {
    if (!activeUser() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDragOver(true);
}

void FileDropLayout::dragMoveEvent(QDragMoveEvent *event) {
    // Repeats the answer given on entry instead of asking the model on each move.
    if (_dragOver)
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileDropLayout::dragLeaveEvent(QDragLeaveEvent *event) {
    setDragOver(false);
    event->accept();
}

void FileDropLayout::dropEvent(QDropEvent *event) {
    // The frame goes before the drop is handled.
    setDragOver(false);
    // The user may have signed out since the drag entered.
    if (!activeUser() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The paths are taken now, as the event's data is not ours to keep. Dropping only a directory
    // gives an empty list, which still reaches the hook.
    detached(dropped(localFilePaths(event->mimeData()->urls())), QStringLiteral("file drop"));
}

void FileDropLayout::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _frame->setGeometry(rect());
}

QCoro::Task<void> FileDropLayout::dropped(QStringList paths) {
    User *user = activeUser();
    if (!user)
        co_return;
    // The model outlives every page; the zone itself may go while uploading.
    AppModel *model = AppModelScope::of(this);
    AppNavigator *navigator = AppNavigator::attached();
    const QString location = navigator ? navigator->location() : QString();
    // Fixed before the wait, so selecting another folder during the upload does not redirect the
    // files.
    const Summary folder = targetFolder(*user);
    std::exception_ptr failure;
    try {
        co_await uploadHook()(user, location, folder, paths);
    } catch (...) {
        failure = std::current_exception();
    }
    navigator = AppNavigator::attached();
    // Only the pointer is compared until it proves current: after a sign-out or a change of
    // account, `user` is not touched and the page stays.
    if (navigator && model->user() == user) {
        if (const std::optional<Summary> &selected = user->folders().selected())
            navigator->go(FolderRoute(selected->id).uri().toString());
        else if (RootNavigator::main())
            AppContext::refresh();
    }
    if (failure) {
        // A file that fails to read must not cost the others their page. The
        // banner comes after the navigation above, which would take it away.
        CoreLog::warn(QStringLiteral("Dropping files failed"));
        const QString message = getExceptionMessage(failure);
        // Posted to the application object because this zone may be gone; the text is captured by
        // value.
        QMetaObject::invokeMethod(
            qApp, [message] { AppBannerPresenter().showErrorMessage(message); },
            Qt::QueuedConnection);
    }
}
