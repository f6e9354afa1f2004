#include "settings/account/servers/ServerStatus.h"

#include "controls/Alert.h"
#include "controls/AppBannerPresenter.h"
#include "controls/AppCircularProgress.h"
#include "controls/ErrorMessage.h"
#include "controls/FocusRing.h"
#include "controls/HorizontalRule.h"
#include "controls/HyperLink.h"
#include "controls/LoadingIndicator.h"
#include "controls/RevealIcon.h"
#include "controls/SlideReveal.h"
#include "controls/Toast.h"
#include "dialogs/messages/MessageDialogs.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/LinkLauncher.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/ServerUrl.h"
#include "model/errors/ExceptionMessage.h"
#include "model/user/Remotes.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "model/user/Devices.h"
#include "settings/account/devices/DeviceTexts.h"
#include "settings/account/devices/ManageDevice.h"
#include "settings/account/servers/AccountDiffView.h"

#include <QAbstractButton>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// How long a status that failed to load waits before it is asked for again:
// doubled after every failure, up to the last.
constexpr int firstRetryMs = 2000;
constexpr int lastRetryMs = 60000;

// The header row: a tap anywhere but on its link or button runs `onTap`.
class StatusHeader : public QWidget {
public:
    explicit StatusHeader(std::function<void()> onTap) : _onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        // Space or Enter opens and closes the details as a tap does.
        setFocusPolicy(Qt::StrongFocus);
        FocusRing::setCornerRadius(this, 0);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        const int key = event->key();
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            !event->isAutoRepeat() &&
            (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            event->accept();
            _onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        QWidget *under = childAt(event->position().toPoint());
        if (qobject_cast<HyperLink *>(under) || qobject_cast<QAbstractButton *>(under))
            return;
        if (rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton)
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

// The number of servers a shown report could not read.
constexpr const char *unreadProperty = "unreadServers";

// Only web addresses are handed to the platform; a folder server's address
// stays text. The password of an address is never handed on.
bool opensInBrowser(const QString &url) {
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QStringLiteral("https") || scheme == QStringLiteral("http");
}

bool anyServerFailed(const SyncResult &result) {
    for (const RemoteResult &remote : result.remotes)
        if (remote.result.as<RemoteResultValue_Err>())
            return true;
    return false;
}

// Why the sync failed, as the core library says it (in the person's
// language where the application knows the message); the first server's
// reason when several failed.
QString failureReason(const SyncResult &result, const AppLocalizations &texts) {
    for (const RemoteResult &remote : result.remotes)
        if (const auto *failed = remote.result.as<RemoteResultValue_Err>())
            return coreMessageText(failed->message(), texts);
    return {};
}

bool revokedHere(const SyncResult &result) {
    for (const RemoteResult &remote : result.remotes)
        if (const auto *failed = remote.result.as<RemoteResultValue_Err>();
            failed && isDeviceRevoked(failed->message()))
            return true;
    return false;
}

// The devices whose revocation of this one counts: whether this device is
// among them, and the names of the others; none when the core library
// cannot tell.
struct Revokers {
    bool itself = false;
    QStringList others;
    // Whether a device of the account other than this one is still trusted
    // as far as this device knows; unknown when the list cannot be read.
    std::optional<bool> othersTrusted;
};

// Devices this one settled as revoked leave its list of trusted devices,
// so any other device still listed can connect this one again.
QCoro::Task<std::optional<bool>> anotherDeviceTrusted(QPointer<User> user) {
    if (!user)
        co_return std::nullopt;
    try {
        QCoro::Task<void> listing = user->listDevices();
        co_await std::move(listing);
    } catch (...) {
        co_return std::nullopt;
    }
    // Devices the core library reports revoked by the last renewal of the
    // keys do not count either, should their records still be listed.
    QStringList notCounting{};
    try {
        if (!user)
            co_return std::nullopt;
        QCoro::Task<KeyRenewalProgress> reading = user->keyRenewalProgress();
        const KeyRenewalProgress progress = co_await std::move(reading);
        for (const TrustedDevice &device : progress.revoked)
            notCounting << device.publicId;
    } catch (...) {
        // Unknown here: the list alone tells.
    }
    if (!user)
        co_return std::nullopt;
    notCounting << user->currentDevice().publicId;
    const std::vector<TrustedDevice> &devices = user->devices().list();
    co_return std::any_of(devices.begin(), devices.end(),
                          [&notCounting](const TrustedDevice &device) {
                              return !notCounting.contains(device.publicId);
                          });
}

QCoro::Task<Revokers> revokersNamed(QPointer<User> user) {
    QCoro::Task<std::vector<TrustedDevice>> asking = revokersOf(user);
    const std::vector<TrustedDevice> devices = co_await std::move(asking);
    Revokers revokers;
    for (const TrustedDevice &device : devices) {
        // A key used on two computers (two different records at one place
        // of the device's log) revokes the device on every device, and the
        // settlement counts it among its own revokers.
        if (user && device.publicId == user->currentDevice().publicId) {
            revokers.itself = true;
            continue;
        }
        revokers.others
            << DeviceTexts::of(ParsedDevice::parse(device.deviceInfo).info, device.publicId).title;
    }
    QCoro::Task<std::optional<bool>> trusted = anotherDeviceTrusted(user);
    revokers.othersTrusted = co_await std::move(trusted);
    co_return revokers;
}

// This device was revoked: a state that stops syncing, told in its own
// words, naming the devices that revoked it, rather than as a failed load.
// Revoked for its key used twice, it is told why, never "Revoked by" itself.
// It ends with what the person can still do.
QWidget *revokedNotice(const AppLocalizations &texts, const Revokers &revokers) {
    auto *text = new QWidget;
    auto *lines = new QVBoxLayout(text);
    lines->setContentsMargins(0, 0, 0, 0);
    const auto line = [lines](const QString &shown, const QString &key) {
        auto *label = new QLabel(shown);
        label->setObjectName(key);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        lines->addWidget(label);
    };
    line(texts.deviceRevokedHere(), QStringLiteral("account-status:revoked:heading"));
    if (revokers.itself)
        line(texts.deviceKeyUsedTwice(), QStringLiteral("account-status:revoked:key-used-twice"));
    if (!revokers.others.isEmpty())
        line(texts.deviceRevokedBy(QLocale().createSeparatedList(revokers.others)),
             QStringLiteral("account-status:revoked:text"));
    else if (!revokers.itself)
        line(texts.deviceRevokedByOther(), QStringLiteral("account-status:revoked:text"));
    // What the person can still do: connect this device again as a new one
    // from a device still trusted or, with none left, come back through an
    // archive of it imported in its place (a device of its own). Whoever
    // holds the revoked device may keep the servers' logins either way.
    if (revokers.othersTrusted) {
        line(*revokers.othersTrusted ? texts.deviceRevokedConnectAgain()
                                     : texts.deviceRevokedNoDeviceLeft(),
             QStringLiteral("account-status:revoked:next"));
        line(texts.deviceRevokedServerLogin(),
             QStringLiteral("account-status:revoked:server-login"));
    }
    auto *alert = new Alert(text, AlertKind::warn);
    alert->setObjectName(QStringLiteral("account-status:revoked"));
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(alert);
    return box;
}

// Every part but the transfers at the same commit on both sides.
bool sameCommits(const SyncStatus &local, const SyncStatus &remote) {
    return ServerStatusView::isSynced(local, remote, FileTransfersSet{});
}

// A line of the status under its header, in the page's margins.
QLabel *statusLine(const QString &text, const QString &key) {
    auto *label = new QLabel(text);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(16, 0, 16, 12);
    return label;
}

} // namespace

ServerStatusView::ServerStatusView(User &user, Link link, Origin server, SyncStatus local,
                                   SyncStatus remote, FileTransfersSet transfers, bool unpaired,
                                   QWidget *parent)
    : QWidget(parent), _user(&user), _server(std::move(server)), _unpaired(unpaired),
      _synced(shownSynced(local, remote, transfers, unpaired)), _expanded(!_synced) {
    setObjectName(QStringLiteral("server-status:") + _server.url);
    const AppLocalizations &texts = AppContext::intlOf(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _header = new StatusHeader([this] { toggle(); });
    _header->setObjectName(QStringLiteral("server-status:header"));
    _headerRow = new QHBoxLayout(_header);
    _headerRow->setContentsMargins(16, 16, 16, 16);
    _headerRow->setSpacing(8);
    _revealIcon = new RevealIcon(_expanded);
    _headerRow->addWidget(_revealIcon);
    const QString shown = serverUrlWithoutPassword(link == Link::name ? _server.name : _server.url);
    if (opensInBrowser(_server.url)) {
        auto *anchor = new HyperLink(shown, texts.openServer());
        anchor->setObjectName(QStringLiteral("server-status:link"));
        // A long address is cut at the edge rather than widening the page.
        anchor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        anchor->setMinimumWidth(1);
        const QString address = serverUrlWithoutPassword(_server.url);
        connect(anchor, &HyperLink::clicked, this, [address] { LinkLauncher::open(address); });
        _headerRow->addWidget(anchor, 1);
    } else {
        auto *text = new ElidedLabel(shown);
        text->setObjectName(QStringLiteral("server-status:link"));
        text->setOwnDirection(true);
        _headerRow->addWidget(text, 1);
    }
    _headerRow->addSpacing(8);
    // A sync can be asked for in step too: the other devices may have
    // written since the status was read.
    _syncButton = new QPushButton(texts.syncNow());
    _syncButton->setObjectName(QStringLiteral("server-status:sync"));
    _syncButton->setToolTip(texts.syncAccount());
    QPointer<ServerStatusView> self(this);
    connect(_syncButton, &QPushButton::clicked, this,
            [self] { detached(syncNow(self), QStringLiteral("sync a server")); });
    _syncing = new AppCircularProgress;
    _syncing->setObjectName(QStringLiteral("server-status:syncing"));
    _syncing->hide();
    _headerRow->addWidget(_syncing);
    _headerRow->addWidget(_syncButton);
    column->addWidget(_header);

    _body = new QWidget;
    auto *body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addWidget(_body);
    fill(local, remote, transfers);
}

void ServerStatusView::setStatus(const SyncStatus &local, const SyncStatus &remote,
                                 const FileTransfersSet &transfers, bool unpaired) {
    _unpaired = unpaired;
    const bool synced = shownSynced(local, remote, transfers, unpaired);
    // A change of state opens or closes the details as a fresh page would;
    // otherwise they stay as the person left them.
    if (synced != _synced) {
        _synced = synced;
        _expanded = !synced;
        _revealIcon->setOpen(_expanded);
    }
    fill(local, remote, transfers);
}

void ServerStatusView::fill(const SyncStatus &local, const SyncStatus &remote,
                            const FileTransfersSet &transfers) {
    const AppLocalizations &texts = AppContext::intlOf(this);
    if (_synced && !_check) {
        _check = new DiffStatusIcon(true);
        _check->setObjectName(QStringLiteral("server-status:in-sync"));
        _headerRow->insertWidget(_headerRow->indexOf(_syncing), _check);
    } else if (!_synced && _check) {
        _headerRow->removeWidget(_check);
        delete _check;
        _check = nullptr;
    }

    // The body holds no control of the header: made anew, it takes no
    // focus from the header, the link or "Sync now".
    auto *column = static_cast<QVBoxLayout *>(_body->layout());
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }

    if (_unpaired)
        column->addWidget(
            statusLine(texts.deviceNotPaired(), QStringLiteral("server-status:unpaired")));

    // What the last sync with this server found, or that the server holds
    // nothing of the account yet (its rows then all read as missing).
    const std::optional<RemoteResultValue> last =
        _user ? _user->servers().lastSync(_server.url) : std::nullopt;
    QString found;
    if (last) {
        if (const auto *failed = last->as<RemoteResultValue_Err>()) {
            found = texts.lastSyncFailed(coreMessageText(failed->message(), texts));
        } else {
            const std::optional<MergeOutcome> &outcome =
                last->as<RemoteResultValue_Ok>()->outcome();
            found = texts.lastSyncChanges(qint64(outcome ? outcome->changes : 0));
        }
    } else if (remote.root.isEmpty()) {
        found = texts.serverHoldsNothingYet();
    }
    if (!found.isEmpty())
        column->addWidget(statusLine(found, QStringLiteral("server-status:last-sync")));

    auto *details = new QWidget;
    auto *detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(0);
    detailColumn->addWidget(new HorizontalRule);
    // The last sync went through, and still parts differ: a server holds
    // only what the devices that sync with it wrote, and this device may
    // hold the changes of others that came through another server.
    if (last && last->as<RemoteResultValue_Ok>() && !remote.root.isEmpty() &&
        !sameCommits(local, remote)) {
        // With one server every device syncs with it: what differs is only
        // what changed since the last sync, here or elsewhere.
        const bool onlyServer = _user && _user->servers().list().size() <= 1;
        QLabel *why = statusLine(onlyServer ? texts.serverOutOfSyncWhyOneServer()
                                            : texts.serverOutOfSyncWhy(),
                                 QStringLiteral("server-status:why"));
        why->setContentsMargins(16, 12, 16, 4);
        detailColumn->addWidget(why);
    }
    if (_user)
        detailColumn->addWidget(new AccountDiffView(*_user, _server, local, remote, transfers));
    _reveal = new SlideReveal(details, _expanded, SlideReveal::defaultDuration,
                              QEasingCurve::InOutCubic);
    _reveal->setObjectName(QStringLiteral("server-status:details"));
    column->addWidget(_reveal);
}

bool ServerStatusView::isSynced(const SyncStatus &local, const SyncStatus &remote,
                                const FileTransfersSet &transfers) {
    // The roots alone are not trusted: the core library reports the account's
    // address as the root of both sides, so every part must agree as well.
    const auto commits = [](const SyncStatus &status) {
        std::map<QUuid, QString> folders;
        for (const auto &[id, state] : status.folders)
            folders[id] = state.commit;
        return std::tuple(status.identity.commit, status.account.commit, status.device.commit,
                          status.files ? status.files->commit : QString(), folders);
    };
    return local.root == remote.root && commits(local) == commits(remote) &&
           transfers.uploads.isEmpty() && transfers.downloads.isEmpty();
}

bool ServerStatusView::shownSynced(const SyncStatus &local, const SyncStatus &remote,
                                   const FileTransfersSet &transfers, bool unpaired) const {
    // A sync that failed, or left something behind, is never shown as in
    // step, whatever the two sides read.
    const std::optional<RemoteResultValue> last =
        _user ? _user->servers().lastSync(_server.url) : std::nullopt;
    return !unpaired && !(last && last->as<RemoteResultValue_Err>()) &&
           isSynced(local, remote, transfers);
}

void ServerStatusView::toggle() {
    _expanded = !_expanded;
    _revealIcon->setOpen(_expanded);
    _reveal->setOpen(_expanded);
}

QCoro::Task<void> ServerStatusView::syncNow(QPointer<ServerStatusView> self) {
    if (!self || !self->_user || self->_syncRunning)
        co_return;
    // It shows that it runs; when it ends the status is read again (the
    // loader follows the user's syncs), or the failure is told. A disabled
    // button would hand its focus on to the next control.
    self->_syncRunning = true;
    self->_syncing->show();
    QPointer<User> user = self->_user;
    const QString url = self->_server.url;
    AppBannerPresenter banner;
    auto start = [user, url]() -> QCoro::Task<SyncResult> {
        if (!user)
            co_return SyncResult{};
        co_return co_await user->syncServer(url);
    };
    const std::optional<SyncResult> result = co_await guardFfiCall(start, banner);
    if (self) {
        self->_syncRunning = false;
        self->_syncing->hide();
    }
    // A revoked device is not told "Sync failed": the page, read again,
    // says that it was revoked.
    if (!result || revokedHere(*result))
        co_return;
    // In the words of the page's own scope, which the main navigator may
    // stand outside of; the active catalogue once the page is gone.
    const AppLocalizations &texts = AppContext::intlOf(self ? self.data() : nullptr);
    if (!anyServerFailed(*result)) {
        // Nothing of it reaches the other devices yet: no "Sync complete".
        if (self && self->_unpaired)
            Toast::showErrorMessage(texts.deviceNotPaired());
        else
            Toast::showSuccessMessage(texts.syncNowDone());
        co_return;
    }
    const QString reason = failureReason(*result, texts);
    Toast::showErrorMessage(reason.isEmpty() ? texts.msgSyncFailedTitle()
                                             : texts.lastSyncFailed(reason),
                            AppSnackBarAction{texts.details(), [] {
                                                  detached(openSystemMessagesDialog(),
                                                           QStringLiteral("system messages"));
                                              }});
}

StatusLoader::StatusLoader(User &user, std::optional<std::vector<Origin>> servers,
                           ServerStatusView::Link link, QWidget *parent)
    : QWidget(parent), _user(&user), _servers(std::move(servers)), _link(link),
      _retry(new QTimer(this)), _retryDelayMs(firstRetryMs) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // Made once and kept under whatever the loader shows, so that the
    // focus stays on it across failed tries.
    _retryRow = new QWidget;
    auto *retryRow = new QHBoxLayout(_retryRow);
    retryRow->setContentsMargins(16, 0, 16, 16);
    _tryAgain = new QPushButton(AppContext::intlOf(parent).retry());
    _tryAgain->setObjectName(QStringLiteral("account-status:retry"));
    connect(_tryAgain, &QPushButton::clicked, this, [this] {
        _retry->stop();
        reload();
    });
    retryRow->addWidget(_tryAgain);
    retryRow->addStretch(1);
    _retryRow->hide();
    _column->addWidget(_retryRow);
    _retry->setSingleShot(true);
    connect(_retry, &QTimer::timeout, this, &StatusLoader::reload);

    auto *loading = new LoadingIndicator(AppContext::intlOf(parent).loadingAccountStatus());
    loading->setObjectName(QStringLiteral("account-status:loading"));
    loading->setContentsMargins(16, 16, 16, 16);
    setContent(loading);
    detached(load(), QStringLiteral("load the account status"));
    // Whatever synced (this page's "Sync now", a sync at sign-in, a change
    // heard from a server), the status shown is read again.
    connect(&user, &User::syncFinished, this, &StatusLoader::reload);
}

void StatusLoader::reload() {
    if (_loading) {
        _again = true;
        return;
    }
    detached(load(), QStringLiteral("load the account status"));
}

void StatusLoader::setContent(QWidget *content) {
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    _column->insertWidget(0, content);
}

void StatusLoader::afterLoad(bool failed) {
    if (failed) {
        _retryRow->show();
        // Only while shown: a page left asks nothing more.
        if (isVisible())
            _retry->start(_retryDelayMs);
        _retryDelayMs = std::min(_retryDelayMs * 2, lastRetryMs);
        return;
    }
    _retry->stop();
    _retryDelayMs = firstRetryMs;
    if (_retryRow->isHidden())
        return;
    // "Try again" goes with the failure; the focus it held goes to the
    // report that replaced it.
    const bool hadFocus = _tryAgain->hasFocus();
    _retryRow->hide();
    if (!hadFocus)
        return;
    if (_content)
        for (QWidget *control : _content->findChildren<QWidget *>())
            if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(this)) {
                control->setFocus(Qt::OtherFocusReason);
                return;
            }
    setFocus(Qt::OtherFocusReason);
}

void StatusLoader::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!_retryRow->isHidden() && !_loading && !_retry->isActive())
        _retry->start(_retryDelayMs);
}

void StatusLoader::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    _retry->stop();
}

QCoro::Task<void> StatusLoader::load() {
    QPointer<StatusLoader> self(this);
    _loading = true;
    std::exception_ptr failure;
    std::optional<StatusReport> report;
    std::vector<UnreadServer> unread;
    try {
        if (!_user)
            co_return;
        QFuture<StatusReport> reply = _user->account().statusReport(_servers);
        report = co_await reply;
        if (!self || !self->_user)
            co_return;
        // The report leaves out a server the core library could not read;
        // asking for that server alone tells why.
        const std::vector<Origin> asked = _servers ? *_servers : _user->servers().list();
        for (const Origin &server : asked) {
            const bool reported = std::any_of(
                report->remotes.begin(), report->remotes.end(),
                [&server](const auto &entry) { return entry.first.url == server.url; });
            if (reported)
                continue;
            UnreadServer missing{server, {}};
            try {
                QFuture<SyncStatus> status = _user->account().serverStatus(server.url);
                co_await status;
            } catch (...) {
                missing.reason = ErrorMessage::messageOf(std::current_exception());
            }
            if (!self || !self->_user)
                co_return;
            unread.push_back(std::move(missing));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (report && self->_user) {
        self->showReport(*report, unread);
    } else if (isDeviceRevoked(failure)) {
        QCoro::Task<Revokers> naming = revokersNamed(self->_user);
        const Revokers revokers = co_await std::move(naming);
        if (!self)
            co_return;
        self->setContent(revokedNotice(AppContext::intlOf(self), revokers));
    } else {
        const QString message = AppContext::intlOf(self).accountStatusLoadError();
        auto *error = failure ? new ErrorMessage(failure, message) : new ErrorMessage(message);
        error->setObjectName(QStringLiteral("account-status:error"));
        self->setContent(error);
    }
    self->_loading = false;
    // A revoked device stays so: nothing to try again.
    self->afterLoad(!report ? !isDeviceRevoked(failure) : !unread.empty());
    emit self->loaded();
    if (std::exchange(self->_again, false))
        detached(self->load(), QStringLiteral("load the account status"));
}

void StatusLoader::showReport(const StatusReport &report, const std::vector<UnreadServer> &unread) {
    // The same servers as shown, all read: each view takes its new status in
    // place, so the header, link or "Sync now" that has the focus keeps it.
    const QList<ServerStatusView *> shown =
        _content && _content->objectName() == QStringLiteral("account-status")
            ? _content->findChildren<ServerStatusView *>(QString(), Qt::FindDirectChildrenOnly)
            : QList<ServerStatusView *>();
    const bool sameServers = unread.empty() && !shown.isEmpty() &&
                             _content->property(unreadProperty).toInt() == 0 &&
                             qsizetype(report.remotes.size()) == shown.size() &&
                             std::equal(report.remotes.begin(), report.remotes.end(), shown.begin(),
                                        [](const auto &entry, const ServerStatusView *view) {
                                            return entry.first.url == view->server().url;
                                        });
    if (sameServers) {
        qsizetype at = 0;
        for (const auto &[server, status] : report.remotes)
            shown.at(at++)->setStatus(report.local, status.first, status.second, report.unpaired);
        return;
    }
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("account-status"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    const auto divide = [&] {
        if (!first)
            column->addWidget(new HorizontalRule);
        first = false;
    };
    for (const auto &[server, status] : report.remotes) {
        divide();
        column->addWidget(new ServerStatusView(*_user, _link, server, report.local, status.first,
                                               status.second, report.unpaired, list));
    }
    const QString heading = AppContext::intlOf(this).accountStatusLoadError();
    for (const UnreadServer &server : unread) {
        divide();
        // Among several servers the failure names its server.
        QString reason = server.reason;
        if (_link == ServerStatusView::Link::name)
            reason = serverUrlWithoutPassword(server.origin.name) +
                     (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
        auto *error = reason.isEmpty() ? new ErrorMessage(heading) : new ErrorMessage(reason, heading);
        error->setObjectName(QStringLiteral("account-status:unread:") + server.origin.url);
        auto *box = new QWidget;
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(16, 16, 16, 16);
        boxColumn->addWidget(error);
        column->addWidget(box);
    }
    list->setProperty(unreadProperty, int(unread.size()));
    setContent(list);
}

ServerStatusLoader::ServerStatusLoader(User &user, const Origin &server, QWidget *parent)
    : StatusLoader(user, std::vector<Origin>{server}, ServerStatusView::Link::address, parent) {
    setObjectName(QStringLiteral("ServerStatusLoader"));
}

AccountStatusLoader::AccountStatusLoader(User &user, QWidget *parent)
    : StatusLoader(user, std::nullopt, ServerStatusView::Link::name, parent) {
    setObjectName(QStringLiteral("AccountStatusLoader"));
}
