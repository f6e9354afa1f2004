#pragma once

#include "ffi/Subscription.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/IntroducedDevice.h"
#include "ffi/api/types/KeyRenewalProgress.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/PasswordChangeOffer.h"
#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/api/types/SysMessage.h"
#include "ffi/api/types/TrustedDevice.h"
#include "model/Notifier.h"
#include "model/user/Devices.h"
#include "model/user/DocumentEditor.h"
#include "model/user/MessageManager.h"
#include "model/user/Remotes.h"
#include "model/user/UserDocuments.h"
#include "model/user/UserFolders.h"
#include "model/user/UserName.h"
#include "model/user/UserServices.h"
#include "model/user/VerifiedSecrets.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountUser;
class AppNavigator;
class CustomField;
class MessageBuilder;
class UserPreferences;
struct MergeOutcome;
struct SyncConflict;
struct TrackedChanges;

// The signed-in account: its core library handle and every piece of account
// state the signed-in screens show. Created at sign-in, started by login,
// stopped by logout, then dropped; the next sign-in builds a new one.
//
// Every operation that calls the core library passes its failure on, unless
// said otherwise. Operations that outlive the user (sign-out while a call is
// out) stop at their next step without touching anything.
class User : public Notifier {
    Q_OBJECT
public:
    // folders already hold the account's folders.
    User(std::shared_ptr<AccountUser> account, TrustedDevice currentDevice,
         std::unique_ptr<UserFolders> folders, std::unique_ptr<UserName> userName,
         UserServices services = {}, QObject *parent = nullptr);
    ~User() override;

    // The user of a sign-in or sign-up answer: its account, this device and
    // its folders. The rest of the answer is taken by login().
    static std::unique_ptr<User> fromResponse(std::shared_ptr<AccountUser> account,
                                              const SignInResponse &response,
                                              UserServices services = {});

    AccountUser &account() const { return *_account; }
    const std::shared_ptr<AccountUser> &accountHandle() const { return _account; }
    UserName &userName() { return *_userName; }
    const TrustedDevice &currentDevice() const { return _currentDevice; }
    UserPreferences &preferences() { return _preferences; }
    Remotes &servers() { return _servers; }
    Devices &devices() { return _devices; }
    UserFolders &folders() { return *_folders; }
    const UserFolders &folders() const { return *_folders; }
    UserDocuments &documents() { return _documents; }
    DocumentEditor &editor() { return _editor; }
    MessageManager &messages() { return _messages; }
    // Secrets the person was verified for and may open once without asking.
    VerifiedSecrets &verifiedSecrets() { return _verifiedSecrets; }
    const DocumentCount &documentCount() const { return _documentCount; }
    // The tag names of the counts, in their order.
    const QStringList &tagNames() const { return _tagNames; }
    // The account's name and address.
    QString label() const { return _userName->account().name; }
    QString address() const { return _userName->account().address; }

    // Hands a custom field made by the add-field dialog to the open secret
    // form, on the next turn of the event loop.
    void addCustomField(std::shared_ptr<CustomField> field);

    // In this order: the account's preferences, the servers, devices,
    // document counts and message counts of the answer, the message-count
    // stream, the system messages, and the transfer stream.
    QCoro::Task<void> login(SignInResponse response);
    // Stops the transfer stream, every change stream and the message-count
    // stream, and drops pending transfer removals. No core call.
    QCoro::Task<void> logout();

    // Follows a server's change notifications (every server's without one);
    // each is handled as a sync. The subscriptions last until logout.
    void listen(std::optional<Origin> origin = std::nullopt);
    // Asks the core library to stop; the subscription stays until logout.
    QCoro::Task<void> stopListening(Origin origin);
    QCoro::Task<SyncResult> syncAll(bool includeFiles = false);
    QCoro::Task<SyncResult> syncServer(QString url);
    // Reports failed servers as system messages and keeps what the sync
    // found with each server (Remotes::lastSync); then, for each server that
    // merged changes, in order: reloads the folders (and switches the
    // authenticator preference when that folder came or went), brings the
    // shown list in step with the changed secrets, takes the account's name
    // again, reloads the counts, and leaves a selected folder that is gone.
    // A result of some servers only (a change notification) leaves the
    // messages of the others as they are.
    QCoro::Task<void> handleSyncResult(SyncResult result, bool everyServer = true);
    // A password change made on another device and not yet taken here:
    // asked of the core library after every sync and at sign-in, told as a
    // system message naming the device (taken back once none waits), and
    // announced by passwordOfferChanged().
    QCoro::Task<std::optional<PasswordChangeOffer>> passwordOffer();
    // The offered password typed here; refused when it is not the one chosen.
    QCoro::Task<void> takePassword(QString password);
    // A trusted device's name as the person knows it, else its id.
    QString deviceTitle(const QString &publicId) const;

    QCoro::Task<std::vector<Summary>> loadFolders();
    QCoro::Task<void> listFolders();
    // The folder edits report per-server sync failures as system messages
    // instead of failing.
    QCoro::Task<Summary> createFolder(QString name);
    QCoro::Task<Summary> renameFolder(Summary folder, QString name);
    QCoro::Task<void> deleteFolder(Summary folder);

    QCoro::Task<void> loadDocumentCount();
    // Keeps the counts and their tag names and announces them; no notify.
    void setDocumentCount(const DocumentCount &count);
    // Writes a sync-error system message for each server that failed and
    // removes those of the others: of every server, or of the result's
    // servers only.
    void reportSyncFailures(const SyncResult &result, bool everyServer = true);

    QCoro::Task<void> loadMessages();
    QCoro::Task<void> insertMessage(QString key, SysMessage message);
    QCoro::Task<void> deleteMessage(QString key);
    QCoro::Task<void> markMessageRead(QString key);
    QCoro::Task<void> clearMessages();

    QCoro::Task<void> cancelTransfer(uint64_t requestId);
    // Removes the transfer's row once the finished-transfer delay is over.
    void transferDone(uint64_t requestId);
    void removeTransfer(uint64_t requestId);

    QCoro::Task<void> listServers();
    QCoro::Task<void> addServer(QString url);
    QCoro::Task<void> removeServer(QString url, bool deleteAccountData);
    QCoro::Task<void> updateServer(Origin server);
    QCoro::Task<std::optional<Origin>> findServer(QString url);
    // Reads the trusted devices and the revoked ones (with who revoked each)
    // again; throws when the trusted devices cannot be read.
    QCoro::Task<void> listDevices();
    // Revokes `device`, exactly as the core library gave it, with each of
    // `withIt` (devices it brought in), and renews the account's keys when
    // asked (so the revoked devices open nothing written afterwards), all in
    // one step that is done whole or not at all; then reloads the devices.
    QCoro::Task<void> revokeDevice(TrustedDevice device, bool renewKeys = false,
                                   std::vector<TrustedDevice> withIt = {});
    // The trusted devices `device` brought in, directly or through others.
    QCoro::Task<std::vector<IntroducedDevice>> introducedDevices(TrustedDevice device);
    // After the last renewal of the keys made or adopted on this device:
    // the devices revoked before it, and which others have moved to it.
    QCoro::Task<KeyRenewalProgress> keyRenewalProgress();
    QCoro::Task<void> renameAccount(QString name);

signals:
    void documentCountChanged(const DocumentCount &count);
    // A sync has ended and what it merged is applied: views of the sync
    // status read it again.
    void syncFinished(const SyncResult &result);
    void passwordOfferChanged(const std::optional<PasswordChangeOffer> &offer);
    void customFieldAdded(const std::shared_ptr<CustomField> &field);

private:
    QCoro::Task<void> applyMergeOutcome(MergeOutcome outcome);
    void applyTrackedChanges(const TrackedChanges &tracked);
    // Writes the message that tells of a secret whose change met another
    // device's; a failure to name it is logged, not thrown.
    QCoro::Task<void> reportConflict(SyncConflict conflict);
    QCoro::Task<void> reloadAccountData(bool countsChanged);
    QCoro::Task<void> reloadCountsQuietly();
    QCoro::Task<void> tellPasswordOffer();
    void warn(const QString &line) const;

    std::shared_ptr<AccountUser> _account;
    std::unique_ptr<UserName> _userName;
    TrustedDevice _currentDevice;
    UserPreferences &_preferences;
    ListKeyRegistry &_lists;
    const MessageBuilder &_messageBuilder;
    AppNavigator *_navigator;
    std::function<void(const QString &)> _warningLog;
    std::chrono::milliseconds _transferDoneDelay;
    MessageManager _messages;
    Remotes _servers;
    Devices _devices;
    std::unique_ptr<UserFolders> _folders;
    UserDocuments _documents;
    DocumentEditor _editor;
    VerifiedSecrets _verifiedSecrets;
    DocumentCount _documentCount;
    QStringList _tagNames;
    // The context of the pending transfer removals; dropped at logout.
    std::unique_ptr<QObject> _pendingRemovals;
    // Declared last so that they are cancelled before anything they feed goes.
    Subscription _transfersSubscription;
    std::vector<Subscription> _changeSubscriptions;
};
