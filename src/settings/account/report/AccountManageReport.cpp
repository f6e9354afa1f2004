/*
 * Builds the account's usage report: a box of folder sizes, one of file sizes and one of server
 * status. The page starts with a loading indicator, awaits the usage from the account, and then
 * swaps in either the boxes or an error through setContent(). The folder and file boxes share the
 * same row and box helpers, and each ends in a row that shows the total and belongs to an
 * integrity check. Whatever runs after a wait or from a callback first checks that its objects
 * still exist.
 */
#include "settings/account/report/AccountManageReport.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"
#include "controls/DividerBetweenExtension.h"
#include "controls/LoadingIndicator.h"
#include "ffi/api/types/AccountUsage.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/FormatBytes.h"
#include "icons/FolderIconWithTitle.h"
#include "icons/MonoSmallText.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "settings/account/report/IntegrityChecks.h"
#include "settings/account/servers/ServerStatus.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The row is made without a parent; it gets one when titledRows() places it in a layout.
QWidget *usageRow(const Summary &folder, const QString &size) {
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("usage:") + folder.name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new FolderIconWithTitle(folder.flags, folder.name), 1);
    auto *text = new MonoSmallText(size);
    text->setObjectName(QStringLiteral("usage:size"));
    layout->addWidget(text);
    return row;
}

// The box title over a bordered box of rows separated by dividers.
QWidget *titledRows(const QString &title, const QList<QWidget *> &rows, const QString &key) {
    auto *view = new QWidget;
    view->setObjectName(key);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BoxTitle(title));
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(0);
    DividerBetweenExtension::withDividerBetween(innerColumn, rows);
    column->addWidget(new BorderBox(inner));
    return view;
}

} // namespace

FolderUsageView::FolderUsageView(User &user, const AccountFolderUsage &usage, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("report:folders"));
    QList<QWidget *> rows;
    // Both parts of a folder's size are added without overflow: 3 and 4 give 7, while 2^64-1 and 1
    // give 2^64-1, because the first is greater than 2^64-1 minus the second.
    for (const FolderUsage &folder : usage.folders) {
        // Each count is below 2^64, so their sum only saturates, never wraps.
        const uint64_t sum = folder.firstSize > ~uint64_t(0) - folder.secondSize
                                 ? ~uint64_t(0)
                                 : folder.firstSize + folder.secondSize;
        rows.append(usageRow(folder.folder, formatBytes(sum)));
    }
    // The total closes the list as the integrity check's own row, so the box has a row even for an
    // account without folders.
    rows.append(new AccountIntegrityCheck(user, formatBytes(saturatedBytes(usage.totalSize))));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titledRows(AppContext::intlOf(this).folders(), rows, {}));
}

FileUsageView::FileUsageView(User &user, const AccountFileUsage &usage, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("report:files"));
    const AppLocalizations &t = AppContext::intlOf(this);
    QList<QWidget *> rows;
    // Each entry pairs a folder with its total file size (first) and its files (second), of which
    // only the count is shown.
    for (const auto &[folder, files] : usage.byFolder)
        rows.append(usageRow(folder, t.filesUsageSize(qint64(files.second.size()),
                                                      formatBytes(saturatedBytes(files.first)))));
    // The callback can run long after this constructor, so it holds the user through a guarded
    // pointer and the usage as its own copy; the reference passed in may be gone by then.
    QPointer<User> owner(&user);
    rows.append(new IntegrityAndUsage(
        usage.totalSize, [owner, usage](std::function<void()> onClose) -> QWidget * {
            // The callback has to return a widget, so an empty one stands in when the user is
            // gone.
            if (!owner)
                return new QWidget;
            return new FileIntegrityCheck(*owner, usage, std::move(onClose));
        }));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titledRows(t.files(), rows, {}));
}

AccountStatus::AccountStatus(User &user, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("report:server-status"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titledRows(AppContext::intlOf(this).serverStatus(),
                                 {new AccountStatusLoader(user)}, {}));
}

// The layout and the loading indicator come before load(), which finishes in setContent() and
// needs the layout to be there.
AccountManageReport::AccountManageReport(User &user, QWidget *parent)
    : QWidget(parent), _user(&user) {
    setObjectName(QStringLiteral("AccountManageReport"));
    // Read once, here: servers added or removed while the report is open do not add or remove the
    // status box.
    _hasServers = !user.servers().list().empty();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *loading = new LoadingIndicator(AppContext::intlOf(this).loadingFileList());
    loading->setObjectName(QStringLiteral("report:loading"));
    setContent(loading);
    detached(this, load(), QStringLiteral("load the account usage"));
}

// Shows one content widget at a time. The old one is hidden at once because deleteLater() only
// removes it when control returns to the event loop, and both would be visible until then. The
// cast relies on the constructor having installed a QVBoxLayout.
void AccountManageReport::setContent(QWidget *content) {
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, content);
}

QCoro::Task<void> AccountManageReport::load() {
    QPointer<AccountManageReport> self(this);
    // The exception is kept rather than handled in the catch block, so success and failure both
    // pass the check below before any member is used.
    std::exception_ptr failure;
    AccountUsage usage;
    try {
        QFuture<AccountUsage> loading = _user->account().accountUsage();
        usage = co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    // The page or the user may have been destroyed during the wait; then there is nothing left to
    // show the answer in.
    if (!self || !_user)
        co_return;
    if (failure) {
        auto *error =
            new AsyncSnapshotError(failure, AppContext::intlOf(this).fileListLoadError());
        error->setObjectName(QStringLiteral("report:error"));
        setContent(error);
        co_return;
    }
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new FolderUsageView(*_user, usage.folders));
    // Without files in any folder the whole box is left out, its total row included.
    if (!usage.files.byFolder.isEmpty())
        column->addWidget(new FileUsageView(*_user, usage.files));
    if (_hasServers)
        column->addWidget(new AccountStatus(*_user));
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The route gives the page its margin.
    pageLayout->addWidget(inner);
    // Takes up the spare height, so the boxes stay at the top instead of spreading over the page.
    pageLayout->addStretch(1);
    setContent(page);
}
