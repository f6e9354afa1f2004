/*
 * Runs one signed-in account: it sends requests to the core library, awaits the replies and
 * carries them into the folders, servers, devices, messages and document lists. The user can be
 * destroyed while a reply is out, so code that touches its members after a wait first checks a
 * QPointer, by hand or through whileAlive. Results of a requested sync and of a server's change
 * feed both go through handleSyncResult, which reports failures and applies each merge. login
 * fills the models before it follows transfers; logout cancels the subscriptions and the waiting
 * removals.
 */
#include "model/user/User.h"

#include "ffi/api/application/ApplicationApi.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/ChangeNotification.h"
#include "ffi/api/types/MergeOutcome.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/user/AccountUser.h"
#include "model/Detached.h"
#include "model/ListKeyRegistry.h"
#include "model/MessageBuilder.h"
#include "model/ServerUrl.h"
#include "model/device/FullDeviceInfo.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/AppNavigator.h"
#include "model/preferences/UserPreferences.h"

#include <QCoro/QCoroFuture>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <type_traits>
#include <utility>

Q_LOGGING_CATEGORY(lcUser, "tvm.user")

namespace {

// The warning log used when the services bring none. The Qt log is written first, so the line is
// kept even when the core library throws.
void writeWarning(const QString &line) {
    qCWarning(lcUser).noquote() << line;
    try {
        // Not awaited: the core library's log answers nothing worth waiting for.
        tvm::application::logWarn(line);
    } catch (const std::exception &) {
        // No core library (yet): the Qt log above has the line.
    }
}

} // namespace

// A service that is left out falls back to a shared instance, except the navigator, which may stay
// null and is tested before use. Members are initialised in the order the class declares them, not
// the order written here: _messages and _documents are built from _account, _lists and _navigator,
// so those must be declared ahead of them.
User::User(std::shared_ptr<AccountUser> account, TrustedDevice currentDevice,
           std::unique_ptr<UserFolders> folders, std::unique_ptr<UserName> userName,
           UserServices services, QObject *parent)
    : Notifier(parent), _account(std::move(account)), _userName(std::move(userName)),
      _currentDevice(std::move(currentDevice)),
      _preferences(services.preferences ? *services.preferences : UserPreferences::instance()),
      _lists(services.lists ? *services.lists : ListKeyRegistry::global()),
      _messageBuilder(services.messageBuilder ? *services.messageBuilder
                                              : MessageBuilder::instance()),
      _navigator(services.navigator),
      _warningLog(services.warningLog ? std::move(services.warningLog) : writeWarning),
      _transferDoneDelay(services.transferDoneDelay), _messages(*_account, _lists),
      _folders(std::move(folders)), _documents(_navigator, _lists),
      _pendingRemovals(std::make_unique<QObject>()) {}

User::~User() = default;

// Takes only the current device, the folders and the account from the response. Servers, devices
// and counts stay unset until login is called with the response.
std::unique_ptr<User> User::fromResponse(std::shared_ptr<AccountUser> account,
                                         const SignInResponse &response, UserServices services) {
    return std::make_unique<User>(std::move(account), response.currentDevice,
                                  std::make_unique<UserFolders>(QList<Summary>(
                                      response.folders.begin(), response.folders.end())),
                                  std::make_unique<UserName>(response.account),
                                  std::move(services));
}

namespace {

// Runs the step after a reply: a plain call, or a task that is awaited.
template <typename Then, typename... Value> QCoro::Task<void> runStep(Then &then, Value &...value) {
    // A step that returns void cannot be awaited, so the choice is made at compile time from the
    // step's return type.
    if constexpr (std::is_void_v<std::invoke_result_t<Then &, Value &...>>)
        then(value...);
    else
        co_await then(value...);
}

// Awaits a reply of the core library, then runs `then` with it (a plain step
// or a task, awaited in turn) only while the user still exists: the account
// may be signed out while a call is out. The reply's value is answered
// either way.
template <typename T, typename Then>
QCoro::Task<T> whileAlive(User *user, QFuture<T> reply, Then then) {
    // Taken before the wait, because the raw pointer would dangle if the user were destroyed
    // meanwhile, while the QPointer turns null.
    const QPointer<User> alive(user);
    T value = co_await reply;
    // The step gets the value read-only, since the same value is still answered to the caller
    // afterwards.
    if (alive)
        co_await runStep(then, std::as_const(value));
    co_return value;
}

// The form for replies without a value: the step is called with no argument, as in updateServer.
template <typename Then> QCoro::Task<void> whileAlive(User *user, QFuture<void> reply, Then then) {
    const QPointer<User> alive(user);
    co_await reply;
    if (alive)
        co_await runStep(then);
}

} // namespace

void User::addCustomField(std::shared_ptr<CustomField> field) {
    // Emitted from the event loop, after the calling code has returned. With the user as the
    // timer's context, nothing is emitted if it is destroyed first.
    QTimer::singleShot(0, this, [this, field = std::move(field)] { emit customFieldAdded(field); });
}

QCoro::Task<void> User::login(SignInResponse response) {
    const QPointer<User> alive(this);
    co_await _preferences.loadPreferences(address());
    if (!alive)
        co_return;
    // Filled straight from the sign-in response, so servers, devices and counts are there before
    // the messages have loaded.
    _servers.setList(response.servers);
    _devices.setList(response.devices);
    setDocumentCount(response.documentCount);
    _messages.count().setCurrent(response.messageCount);
    // Listening starts ahead of the load, so that the wait for the stored messages is not a
    // stretch without a listener.
    _messages.startListening();
    co_await _messages.loadMessages();
    if (!alive)
        co_return;
    CoreStream<InflightNotification> transfers = _account->startPollingTransfers();
    // A finished transfer also goes on to the messages like other transfer events. Its removal is
    // only scheduled here: the timer fires from the event loop, so even with a delay of zero it
    // runs after onFileTransferEvent has returned.
    _transfersSubscription = transfers.listen([this](const InflightNotification &event) {
        if (const auto *done = event.as<InflightNotification_TransferDone>())
            transferDone(done->requestId);
        _messages.onFileTransferEvent(event);
    });
    detached(this, tellPasswordOffer(), QStringLiteral("tell of a password change elsewhere"));
}

// Resetting _pendingRemovals destroys the context object of the waiting timers, so none of them
// fires any more. It also leaves the pointer null, which transferDone reads as signed out.
QCoro::Task<void> User::logout() {
    _transfersSubscription.cancel();
    for (Subscription &subscription : _changeSubscriptions)
        subscription.cancel();
    _messages.stopListening();
    _pendingRemovals.reset();
    co_return;
}

void User::listen(std::optional<Origin> origin) {
    CoreStream<ChangeNotification> stream = _account->listen(origin);
    // Each call adds a subscription, which is kept so that logout can cancel it.
    _changeSubscriptions.push_back(stream.listen(
        [this](const ChangeNotification &notification) {
            // The single server's result is wrapped in a SyncResult to take the same path as a
            // full sync. The false makes reportSyncFailures hand over only this server instead of
            // the whole server list.
            detached(handleSyncResult(SyncResult{.remotes = {notification.result}}, false),
                     QStringLiteral("handle a change notification"));
        },
        // A server's change feed that fails is that server's trouble, not
        // the application's: it is logged and the account goes on.
        [this](std::exception_ptr error) {
            warn(QStringLiteral("change notifications ended: ") + getExceptionDetails(error));
        }));
}

QCoro::Task<void> User::stopListening(Origin origin) {
    QFuture<void> stopped = _account->stopListening(origin);
    co_await stopped;
}

QCoro::Task<SyncResult> User::syncAll(bool includeFiles) {
    // The step is a task, so the merges are applied before the caller gets the result. The second
    // part of the reply is not used.
    const auto synced =
        co_await whileAlive(this, _account->syncAll(includeFiles),
                            [this](const auto &result) { return handleSyncResult(result.first); });
    co_return synced.first;
}

QCoro::Task<SyncResult> User::syncServer(QString url) {
    const auto synced =
        co_await whileAlive(this, _account->syncServer(url, true),
                            [this](const auto &result) { return handleSyncResult(result.first); });
    co_return synced.first;
}

// The result is taken by value because the coroutine still reads it after its waits, when the
// caller's object may be gone; listen passes a temporary.
QCoro::Task<void> User::handleSyncResult(SyncResult result, bool everyServer) {
    const QPointer<User> alive(this);
    reportSyncFailures(result, everyServer);
    // Done in a pass of its own before the first wait, so that the state of each server is set
    // even while the merges are still being applied.
    for (const RemoteResult &remote : result.remotes)
        _servers.setLastSync(remote.origin.url, remote.result);
    // Merges are applied one after another. Of three remotes, one with an outcome, one that
    // succeeded without an outcome and one that failed, only the first is merged; the other two
    // are skipped.
    for (const RemoteResult &remote : result.remotes) {
        const auto *ok = remote.result.as<RemoteResultValue_Ok>();
        if (!ok || !ok->outcome())
            continue;
        co_await applyMergeOutcome(*ok->outcome());
        if (!alive)
            co_return;
    }
    emit syncFinished(result);
    // Checked again because a slot connected to the signal may have destroyed the user.
    if (!alive)
        co_return;
    detached(this, tellPasswordOffer(), QStringLiteral("tell of a password change elsewhere"));
}

QCoro::Task<std::optional<PasswordChangeOffer>> User::passwordOffer() {
    QFuture<std::optional<PasswordChangeOffer>> asking = _account->passwordOffer();
    std::optional<PasswordChangeOffer> offer = co_await asking;
    co_return offer;
}

QCoro::Task<void> User::takePassword(QString password) {
    const QPointer<User> alive(this);
    QFuture<void> taking = _account->takePassword(password);
    // A failure leaves the task here as an exception, so the offer is asked for again only once
    // the password was taken.
    co_await taking;
    // Taken: a failure to take the message back is no failure of the taking.
    if (alive)
        detached(this, tellPasswordOffer(), QStringLiteral("tell of a password change elsewhere"));
}

// Builds the title from the JSON the device sent about itself: the computer name if there is one,
// else machine(). The public id is answered for an unknown device, for text that is not a JSON
// object, for info that FullDeviceInfo rejects and for an empty title.
QString User::deviceTitle(const QString &publicId) const {
    for (const TrustedDevice &device : _devices.list()) {
        if (device.publicId != publicId)
            continue;
        const QJsonDocument json = QJsonDocument::fromJson(device.deviceInfo.toUtf8());
        if (!json.isObject())
            break;
        try {
            const FullDeviceInfo info(json.object());
            const std::optional<QString> name = info.computerName();
            const QString title = name ? *name : info.machine();
            if (!title.isEmpty())
                return title;
        } catch (const std::invalid_argument &) {
        }
        // The first device with the id decides; later entries are not tried when its info gives no
        // title.
        break;
    }
    return publicId;
}

QCoro::Task<void> User::tellPasswordOffer() {
    const QPointer<User> alive(this);
    QCoro::Task<std::optional<PasswordChangeOffer>> asking = passwordOffer();
    const std::optional<PasswordChangeOffer> offer = co_await std::move(asking);
    if (!alive)
        co_return;
    // Emitted for an empty offer too, so that listeners learn when an earlier one no longer
    // stands.
    emit passwordOfferChanged(offer);
    std::optional<QString> device;
    if (offer)
        device = deviceTitle(offer->deviceId);
    co_await _messageBuilder.passwordOffer(_messages, device);
}

// Brings the models in line with one server's merge. The folders come first because later steps
// look into their list: reportConflict finds the conflict's folder there, and the last check
// compares the selected folder with it.
QCoro::Task<void> User::applyMergeOutcome(MergeOutcome outcome) {
    const QPointer<User> alive(this);
    // With 0 changes the folders and counts are not reloaded, but tracked changes, the account
    // name and conflicts are still handled.
    const bool changed = outcome.changes > 0;
    if (changed) {
        // Read before the reload replaces the folders, to be compared afterwards. No authenticator
        // folder before and one after switches the preference on, the reverse switches it off, and
        // no difference leaves it alone.
        const bool hadAuthenticator = _folders->authenticator().has_value();
        const std::vector<Summary> reloaded = co_await loadFolders();
        Q_UNUSED(reloaded)
        if (!alive)
            co_return;
        const bool hasAuthenticator = _folders->authenticator().has_value();
        if (hadAuthenticator != hasAuthenticator) {
            co_await _preferences.security().authenticator().setEnabled(address(),
                                                                        hasAuthenticator);
            if (!alive)
                co_return;
        }
    }
    applyTrackedChanges(outcome.tracked);
    // A failed load is caught and logged inside, so the conflicts below are still reported.
    co_await reloadAccountData(changed);
    if (!alive)
        co_return;
    for (SyncConflict &conflict : outcome.conflicts) {
        co_await reportConflict(std::move(conflict));
        if (!alive)
            co_return;
    }
    // Equality takes in every field: a selected folder renamed or re-flagged
    // elsewhere counts as gone too.
    const std::optional<Summary> &selected = _folders->selected();
    // Runs after the last wait, so the selection and the list are compared as they are now and not
    // as they were before a reload.
    if (selected && !_folders->list().contains(*selected) && _navigator)
        _navigator->go(QStringLiteral("/all-secrets"));
}

QCoro::Task<void> User::reportConflict(SyncConflict conflict) {
    const QPointer<User> alive(this);
    // Named as it is here now; a secret that cannot be read is still told of.
    QString name;
    // Kept for after the loop, because warn uses a member and the user may have been destroyed
    // during the read.
    std::exception_ptr failure;
    // When no folder has the conflict's id, nothing is read, the name stays empty and no warning
    // is logged.
    for (const Summary &folder : _folders->list()) {
        if (folder.id != conflict.folderId)
            continue;
        try {
            QFuture<SecretData> reading = _account->readSecret(folder, conflict.secretId);
            const SecretData secret = co_await reading;
            name = secret.meta.label;
        } catch (...) {
            failure = std::current_exception();
        }
        // The loop must not go on after the wait: the folder list may have been replaced, or
        // destroyed with the user, in the meantime.
        break;
    }
    if (!alive)
        co_return;
    if (failure)
        warn(QStringLiteral("could not name a secret changed on two devices: ") +
             getExceptionDetails(failure));
    // Not awaited, so applyMergeOutcome can go on to the next conflict.
    detached(_messageBuilder.conflict(_messages, std::move(conflict), std::move(name)),
             QStringLiteral("tell of a secret changed on two devices"));
}

// Replays what a merge changed as create, update and delete events, folder by folder, in the order
// in which they were tracked.
void User::applyTrackedChanges(const TrackedChanges &tracked) {
    // Read once, so that the whole batch is judged against the same location; without a navigator
    // it is an empty string.
    const QString location = _navigator ? _navigator->location() : QString();
    for (const auto &[folderId, changes] : tracked.folders) {
        for (const TrackedFolderChange &change : changes) {
            if (const auto *created = change.as<TrackedFolderChange_Created>()) {
                detached(_documents.onCreateSecret(
                             *this, location, SecretCreateEvent{folderId, created->secretId()}),
                         QStringLiteral("show a secret created elsewhere"));
            } else if (const auto *updated = change.as<TrackedFolderChange_Updated>()) {
                // Both secrets are left empty, so labelWasChanged answers true: without the old
                // and new label, a rename cannot be ruled out.
                detached(
                    _documents.onUpdateSecret(
                        *this, location, SecretUpdateEvent{folderId, updated->secretId(), {}, {}}),
                    QStringLiteral("show a secret changed elsewhere"));
            } else if (const auto *deleted = change.as<TrackedFolderChange_Deleted>()) {
                // A plain call that is finished when it returns, while the tasks started above may
                // still be waiting when the next change is handled.
                _documents.onDeleteSecret(location, SecretDeleteEvent{deleted->secretId()}, true);
            }
        }
    }
}

QCoro::Task<void> User::reloadAccountData(bool countsChanged) {
    const QPointer<User> alive(this);
    // A copy, because it is called after the wait, when the user and its _warningLog may be gone.
    const std::function<void(const QString &)> warning = _warningLog;
    std::exception_ptr failure;
    try {
        QFuture<AccountData> reply = _account->loadAccountData();
        AccountData data = co_await reply;
        // Renames only when the name differs, for example after the account was renamed on another
        // device.
        if (alive && data.account.name != label())
            _userName->rename(data.account.name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        warning(QStringLiteral("could not reload the account data: ") +
                getExceptionDetails(failure));
        // The counts are not reloaded either when the account data could not be loaded.
        co_return;
    }
    if (alive && countsChanged)
        detached(reloadCountsQuietly(), QStringLiteral("reload the document counts"));
}

// For callers that do not wait for the counts: a failure ends as a warning instead of leaving the
// task. loadDocumentCount checks for itself that the user still exists, and the warning log is
// copied here for the same reason as in reloadAccountData.
QCoro::Task<void> User::reloadCountsQuietly() {
    const std::function<void(const QString &)> warning = _warningLog;
    std::exception_ptr failure;
    try {
        co_await loadDocumentCount();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        warning(QStringLiteral("could not reload the document counts: ") +
                getExceptionDetails(failure));
}

// The folders are answered even when the user is gone by then; only the update of the folder list
// is skipped.
QCoro::Task<std::vector<Summary>> User::loadFolders() {
    return whileAlive(this, _account->loadFolders(), [this](const std::vector<Summary> &folders) {
        _folders->setFolders(QList<Summary>(folders.begin(), folders.end()));
    });
}

QCoro::Task<void> User::listFolders() {
    co_await whileAlive(this, _account->listFolders(), [this](const std::vector<Summary> &folders) {
        _folders->setFolders(QList<Summary>(folders.begin(), folders.end()));
    });
}

QCoro::Task<Summary> User::createFolder(QString name) {
    const auto created = co_await whileAlive(this, _account->createFolder(name),
                                             [this](const std::pair<Summary, SyncResult> &result) {
                                                 // The folder is added whatever the sync result says:
                                                 // the reply means that it was created, and a server
                                                 // that failed is only reported.
                                                 _folders->addFolder(result.first);
                                                 _documents.addFolder(result.first);
                                                 reportSyncFailures(result.second);
                                             });
    co_return created.first;
}

QCoro::Task<Summary> User::renameFolder(Summary folder, QString name) {
    // A copy that differs only in its name, so the other fields of the summary survive when it
    // takes the old one's place.
    Summary renamed = folder;
    renamed.name = name;
    // The step may capture by reference because it runs while this coroutine waits, and the
    // coroutine keeps folder and renamed until then.
    co_await whileAlive(this, _account->renameFolder(folder, name), [&](const SyncResult &synced) {
        reportSyncFailures(synced);
        _folders->updateFolderSummary(folder, renamed);
    });
    co_return renamed;
}

QCoro::Task<void> User::deleteFolder(Summary folder) {
    co_await whileAlive(this, _account->deleteFolder(folder), [&](const SyncResult &synced) {
        _folders->removeFolder(folder);
        _documents.dropFolder(folder.id);
        // Not awaited: the deletion is complete without the new counts, and a failure to load them
        // must not look like a failed deletion.
        detached(reloadCountsQuietly(), QStringLiteral("reload the document counts"));
        reportSyncFailures(synced);
    });
}

QCoro::Task<void> User::loadDocumentCount() {
    co_await whileAlive(this, _account->loadDocumentCount(),
                        [this](const DocumentCount &count) { setDocumentCount(count); });
}

void User::setDocumentCount(const DocumentCount &count) {
    // The count and the tag names are both replaced before the signal, so listeners find them
    // matching. Tags "work" and "home" in the count give exactly these two names, in that order.
    _documentCount = count;
    _tagNames.clear();
    for (const TagCount &tag : count.tags)
        _tagNames.append(tag.name);
    emit documentCountChanged(_documentCount);
}

// This and the message calls below hand on the task of _messages, so a failure there reaches the
// caller unchanged.
QCoro::Task<void> User::loadMessages() {
    return _messages.loadMessages();
}

QCoro::Task<void> User::insertMessage(QString key, SysMessage message) {
    return _messages.insertMessage(std::move(key), std::move(message));
}

QCoro::Task<void> User::deleteMessage(QString key) {
    return _messages.deleteMessage(std::move(key));
}

QCoro::Task<void> User::markMessageRead(QString key) {
    return _messages.markMessageRead(std::move(key));
}

QCoro::Task<void> User::clearMessages() {
    return _messages.clearMessages();
}

QCoro::Task<void> User::cancelTransfer(uint64_t requestId) {
    QFuture<bool> reply = _account->cancelTransfer(requestId);
    // Whether the transfer was cancelled is not passed on; a caller learns only of a call that
    // failed.
    const bool cancelled = co_await reply;
    Q_UNUSED(cancelled)
}

void User::transferDone(uint64_t requestId) {
    if (!_pendingRemovals)
        return; // signed out: nothing is shown any more
    // The timer hangs on _pendingRemovals rather than on the user, so that logout can drop all
    // waiting removals at once while the user lives on.
    QTimer::singleShot(_transferDoneDelay, _pendingRemovals.get(),
                       [this, requestId] { removeTransfer(requestId); });
}

void User::removeTransfer(uint64_t requestId) {
    _messages.dismissTransfer(requestId);
}

QCoro::Task<void> User::listServers() {
    co_await whileAlive(this, _account->listServers(),
                        [this](const std::vector<Origin> &servers) { _servers.setList(servers); });
}

QCoro::Task<void> User::addServer(QString url) {
    const QPointer<User> alive(this);
    // Named by its address until renamed; a password in it is never a name.
    const Origin server{.name = serverUrlWithoutPassword(url), .url = url};
    QFuture<void> added = _account->addServer(server);
    // If the server cannot be added, the exception ends the task here: the list is not reloaded
    // and no change feed is started.
    co_await added;
    if (!alive)
        co_return;
    co_await listServers();
    // Listened to under the name the account knows it by: the core library
    // reaches it with the login it keeps sealed, and none stays in the clear
    // with the change feed.
    if (alive)
        listen(Origin{.name = server.name, .url = serverUrlWithoutLogin(url)});
}

QCoro::Task<void> User::removeServer(QString url, bool deleteAccountData) {
    const QPointer<User> alive(this);
    // The caller knows only the address, so it serves as the name too, both for the removal and
    // for ending the change feed.
    const Origin server{.name = url, .url = url};
    QFuture<void> removed = _account->removeServer(server, deleteAccountData);
    co_await removed;
    if (!alive)
        co_return;
    co_await listServers();
    // Comes after the removal, so that a server whose removal failed is still listened to.
    if (alive)
        co_await stopListening(server);
}

QCoro::Task<void> User::updateServer(Origin server) {
    // The step answers a task, which whileAlive awaits, so the update is complete only when the
    // server list was loaded again.
    co_await whileAlive(this, _account->updateServer(server), [this] { return listServers(); });
}

QCoro::Task<std::optional<Origin>> User::findServer(QString url) {
    QFuture<std::optional<Origin>> reply = _account->findServer(Origin{.name = url, .url = url});
    std::optional<Origin> found = co_await reply;
    co_return found;
}

QCoro::Task<void> User::listDevices() {
    const QPointer<User> alive(this);
    QFuture<std::vector<TrustedDevice>> listing = _account->listTrustedDevices();
    std::vector<TrustedDevice> devices = co_await listing;
    // Needed before the second request as well, since that one goes through _account.
    if (!alive)
        co_return;
    // Read with the trusted devices, so that a revocation that changes them
    // changes who is said to have revoked whom too. A core library that
    // cannot answer leaves the revoked rows out, never the trusted list.
    std::vector<RevokedDevice> revoked;
    try {
        QFuture<std::vector<RevokedDevice>> asking = _account->revokedDevices();
        revoked = co_await asking;
    } catch (...) {
    }
    // Both lists are set in one call, so no state is shown with new trusted devices beside old
    // revoked ones.
    if (alive)
        _devices.setLists(std::move(devices), std::move(revoked));
}

QCoro::Task<void> User::revokeDevice(TrustedDevice device, bool renewKeys,
                                     std::vector<TrustedDevice> withIt) {
    const QPointer<User> alive(this);
    // All devices go out in one request with the chosen one in front: A together with {B, C}
    // becomes {A, B, C}.
    withIt.insert(withIt.begin(), std::move(device));
    QFuture<void> revoking = _account->revokeDevices(withIt, renewKeys);
    co_await revoking;
    if (!alive)
        co_return;
    co_await listDevices();
}

QCoro::Task<std::vector<IntroducedDevice>> User::introducedDevices(TrustedDevice device) {
    QFuture<std::vector<IntroducedDevice>> listing = _account->introducedDevices(device);
    std::vector<IntroducedDevice> introduced = co_await listing;
    co_return introduced;
}

QCoro::Task<KeyRenewalProgress> User::keyRenewalProgress() {
    QFuture<KeyRenewalProgress> reading = _account->keyRenewalProgress();
    KeyRenewalProgress progress = co_await reading;
    co_return progress;
}

QCoro::Task<void> User::renameAccount(QString name) {
    // The name shown here changes only once the core library has replied without an error. A
    // server that did not get the change is reported and does not undo it.
    co_await whileAlive(this, _account->renameAccount(name), [&](const SyncResult &synced) {
        reportSyncFailures(synced);
        _userName->rename(name);
    });
}

void User::reportSyncFailures(const SyncResult &result, bool everyServer) {
    // Picks the servers the result is reported against. With A and B in the list and a result from
    // A alone, everyServer hands over {A, B}; without it only {A}, as for a change feed, which
    // speaks for one server.
    std::vector<Origin> servers;
    if (everyServer)
        servers = _servers.list();
    else
        for (const RemoteResult &remote : result.remotes)
            servers.push_back(remote.origin);
    _messageBuilder.onMaybeSyncError(_messages, result, servers);
}

// For code that knows the user still exists; tasks that log after a wait without that check copy
// _warningLog beforehand.
void User::warn(const QString &line) const {
    _warningLog(line);
}
