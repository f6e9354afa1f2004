/*
 * Shows the log files' status with buttons to delete them or open their folder, above the lines of
 * the current file. Each refresh clears the content, takes a new round number and starts a
 * detached load, which fills the content with either the status and file view or the error. A
 * deletion runs through guardFfiCall and, when it succeeds, ends in another refresh. The
 * coroutines can outlive the page, so after a wait they check a QPointer before they touch a
 * member.
 */
#include "settings/logs/AppLogs.h"

#include "colors/ThemeStyleSheet.h"
#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "controls/DetailsText.h"
#include "controls/Toast.h"
#include "ffi/api/application/CoreApplication.h"
#include "helpers/FormatBytes.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "settings/logs/ActionBar.h"
#include "settings/logs/LogFileView.h"
#include "settings/logs/LogPageContent.h"

#include <QCoro/QCoroFuture>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *textButton(const QString &key, const QString &text) {
    auto *button = new QPushButton(text);
    button->setObjectName(key);
    // Set before the button is first shown, since Qt does not evaluate a style sheet's property
    // selectors again by itself when a property changes later.
    button->setProperty(ThemeStyleSheet::variantProperty,
                        QString::fromLatin1(ThemeStyleSheet::text));
    return button;
}

// Takes the shared pointer by value, so that the coroutine's own frame keeps the application
// object alive if the page goes while the answer is pending.
QCoro::Task<AppLogStatus> statusOf(std::shared_ptr<CoreApplication> app) {
    QFuture<AppLogStatus> answer = app->logStatus();
    AppLogStatus status = co_await answer;
    co_return status;
}

QCoro::Task<void> deleteAll(std::shared_ptr<CoreApplication> app) {
    QFuture<void> deleted = app->deleteLogs();
    co_await deleted;
}

} // namespace

// The first read starts here, so the page needs no call from outside to fill itself.
AppLogs::AppLogs(std::shared_ptr<CoreApplication> app, QWidget *parent)
    : QWidget(parent), _app(std::move(app)), _content(new LogPageContent) {
    setObjectName(QStringLiteral("AppLogs"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_content);
    refresh();
}

QUrl AppLogs::folderUrl(const QString &logFile) {
    return QUrl::fromLocalFile(QFileInfo(logFile).absolutePath());
}

void AppLogs::refresh() {
    // The new number makes any load still under way stale; it must change before load() is given
    // its copy.
    ++_refreshCount;
    // Cleared before the content drops the old column, so that fileView() does not hand out a view
    // that is about to be deleted.
    _fileView = nullptr;
    _content->setView(nullptr); // nothing while the status is asked
    detached(load(_refreshCount), QStringLiteral("read the log status"));
}

QCoro::Task<void> AppLogs::load(int round) {
    QPointer<AppLogs> self(this);
    std::exception_ptr failure;
    std::optional<AppLogStatus> status;
    try {
        QCoro::Task<AppLogStatus> asking = statusOf(_app);
        AppLogStatus answer = co_await asking;
        status = std::move(answer);
    } catch (...) {
        // Only stored here, so that success and failure both pass the check below before anything
        // is shown.
        failure = std::current_exception();
    }
    // The page may be gone, or a later refresh may have begun: with round 1 waiting and
    // _refreshCount at 2, the answer to round 1 is dropped and refreshed() is not emitted for it.
    if (!self || self->_refreshCount != round)
        co_return;
    if (status) {
        auto *column = new QWidget;
        auto *rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->addWidget(self->actions(*status));
        self->_fileView = new LogFileView(status->logFile);
        // The stretch gives the file view all the height that the action bar leaves.
        rows->addWidget(self->_fileView, 1);
        self->_content->setView(column);
    } else {
        self->_fileView = nullptr;
        self->_content->setError(failure, controlCatalogue(self).loadLogFileError(),
                                 QStringLiteral("app-logs:error"));
    }
    emit self->refreshed();
}

// Builds the bar afresh for each status, so its labels never need updating. The widgets made here
// belong to the returned bar, which goes with the column when the content is replaced.
QWidget *AppLogs::actions(const AppLogStatus &status) {
    const AppLocalizations &texts = controlCatalogue(this);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    auto *name = new QLabel(QFileInfo(status.logFile).fileName());
    name->setObjectName(QStringLiteral("app-logs:file"));
    // Plain text keeps Qt from reading a file name with markup characters as rich text.
    name->setTextFormat(Qt::PlainText);
    left->addWidget(name);
    auto *detail = new DetailsText(texts.logFilesDetail(qint64(status.logFiles.size()),
                                                        formatBytes(status.totalSize)));
    detail->setObjectName(QStringLiteral("app-logs:detail"));
    left->addWidget(detail);
    row->addLayout(left, 1);

    QPushButton *remove = textButton(QStringLiteral("app-logs:delete"), texts.deleteLogs());
    connect(remove, &QPushButton::clicked, this,
            [this] { detached(deleteLogs(), QStringLiteral("delete the logs")); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    QPushButton *open = textButton(QStringLiteral("app-logs:open-folder"), texts.openLogsFolder());
    // Worked out now and captured by value, because the status belongs to the load that called
    // this and is gone by the time of a click.
    const QUrl folder = folderUrl(status.logFile);
    // Our own folder: opened by the desktop directly, not through the link
    // launcher, which hands on only web, mail and telephone addresses. A
    // desktop that cannot open it says so, as an unopened link does.
    connect(open, &QPushButton::clicked, this, [this, folder] {
        if (!QDesktopServices::openUrl(folder))
            Toast::showErrorMessage(controlCatalogue(this).logsFolderOpenError());
    });
    row->addWidget(open, 0, Qt::AlignVCenter);
    return new ActionBar(content);
}

// A second click during a deletion returns at once. The flag is set before the first wait and
// cleared after it whatever the outcome, so a failed deletion can be tried again.
QCoro::Task<void> AppLogs::deleteLogs() {
    if (_deleting)
        co_return;
    _deleting = true;
    QPointer<AppLogs> self(this);
    std::shared_ptr<CoreApplication> app = _app;
    // The banner and the start function are locals of this coroutine and so stay alive across the
    // wait below.
    AppBannerPresenter banner;
    auto start = [app] { return deleteAll(app); };
    QCoro::Task<std::optional<bool>> deleting = guardFfiCall(start, banner);
    const std::optional<bool> deleted = co_await deleting;
    if (!self)
        co_return;
    self->_deleting = false;
    // Without a result there is neither a success message nor a refresh, and the rows shown stay
    // as they are.
    if (!deleted)
        co_return;
    Toast::showSuccessMessage(controlCatalogue(self).logFilesDeleted());
    self->refresh();
}
