/*
 * Gives the application its working AccountUser, backed by an account handle that lives in the
 * core library. The static functions need no such handle; create() is where one comes from, and it
 * returns the interface type, so callers see only AccountUser. Calls with a single answer return a
 * QFuture, while work that reports as it goes returns a CoreStream. Several streams are ended by a
 * separate stop method. Some calls depend on state set up by an earlier one, such as the detached
 * view, the pairing offer and the security report.
 */
#pragma once

#include "ffi/CoreLibHandle.h"
#include "ffi/api/types/Inventory.h"
#include "ffi/api/user/AccountUser.h"

#include <memory>

class WireReader;

// The core library's account object behind an AccountUser: each method
// sends its call with this handle as the receiver (one extra reference for
// the core library per call). Comes into being only by decoding the answer
// of create(); the reference is dropped when the last holder lets go.
class AccountUserImpl final : public AccountUser, public CoreLibHandle {
public:
    // Decodes a returned handle (the pointer and its size hint).
    explicit AccountUserImpl(WireReader &reader);

    // A fresh handle, not yet signed in; blocks until the core library answers.
    static std::shared_ptr<AccountUser> create();
    // The accounts known on this device.
    static QFuture<std::vector<AccountInfo>> listAccounts();
    // The summary stored in a folder file.
    static QFuture<Summary> readVaultSummary(const QString &filePath);
    // What a backup archive holds, from its whole content.
    static QFuture<Inventory> restoreArchiveInventory(const QByteArray &archiveBytes);
    // Creates an account on this device from a backup archive.
    static QFuture<AccountInfo> importBackupArchive(const QString &filePath,
                                                    const RestoreOptions &options);

    QFuture<void> changeAccountPassword(const QString &password) override;
    // An empty optional is a normal answer and means there is no offer; it is not a failure.
    QFuture<std::optional<PasswordChangeOffer>> passwordOffer() override;
    QFuture<void> takePassword(const QString &password) override;
    // The cipher must be named, but kdf may be left empty, which names no key derivation.
    QFuture<void> changeCipher(const QString &password, Cipher cipher,
                               std::optional<KeyDerivation> kdf) override;
    QFuture<void> compactAccount() override;
    QFuture<void> deleteAccount() override;
    QFuture<AccountData> loadAccountData() override;
    // Resolves to a SyncResult, so a finished future does not by itself tell how the sync went.
    QFuture<SyncResult> renameAccount(const QString &name) override;
    // A handle fresh from create() is not signed in yet, so this or signUp comes first.
    QFuture<SigninResult> signIn(const QString &address, const QString &password) override;
    QFuture<void> signOut() override;
    // The four folder names are all plain strings in a row (default, archive, authenticator,
    // contacts), so the compiler accepts two of them swapped. Check the order at each call.
    QFuture<SignInResponse> signUp(const QString &accountName, const QString &password,
                                   bool savePassword, const QString &defaultFolderName,
                                   const QString &archiveFolderName,
                                   const QString &authenticatorFolderName,
                                   const QString &contactsFolderName) override;
    QFuture<bool> verify(const QString &password) override;
    QFuture<void> closeDetachedView() override;
    // The pair keeps the new folder's summary apart from the outcome of the sync.
    QFuture<std::pair<Summary, SyncResult>> createFolder(const QString &name) override;
    QFuture<SyncResult> deleteFolder(const Summary &folder) override;
    QFuture<Summary> enableAuthenticatorFolder(const QString &name) override;
    QFuture<Summary> identityFolderSummary() override;
    QFuture<std::vector<Summary>> listFolders() override;
    QFuture<std::vector<Summary>> loadFolders() override;
    // The folder and commit are named only here: readDetachedSecret takes just a secret id, and
    // closeDetachedView takes nothing.
    QFuture<std::vector<Document>> openDetachedView(const Summary &folder,
                                                    const QString &commit) override;
    QFuture<SecretData> readDetachedSecret(const QUuid &secretId) override;
    // Takes the folder's id where most folder calls take a Summary; the Summary is what this call
    // gives back.
    QFuture<Summary> recoverRemoteFolder(const Origin &origin, const QUuid &folderId) override;
    QFuture<SyncResult> renameFolder(const Summary &folder, const QString &name) override;
    QFuture<void> setAuthenticatorSyncEnabled(bool enabled) override;
    // The stream's items are file progress events; unlike deleteFolder, the signature has no
    // SyncResult.
    CoreStream<FileProgressEvent> archiveSecret(const Summary &folder,
                                                const QUuid &secretId) override;
    CoreStream<FileProgressEvent> createSecret(const Summary &folder, const SecretMeta &meta,
                                               const Secret &secret) override;
    CoreStream<FileProgressEvent> deleteSecret(const Summary &folder,
                                               const QUuid &secretId) override;
    // secretId may be empty, so the question can be asked with the folder and name alone.
    QFuture<bool> documentExistsInFolder(const QUuid &folderId, const QString &name,
                                         const std::optional<QUuid> &secretId) override;
    // The whole file arrives as one byte array in memory; fileLocation takes the same three keys
    // and answers with text instead.
    QFuture<QByteArray> downloadFile(const QUuid &folderId, const QUuid &secretId,
                                     const QString &fileName) override;
    QFuture<QString> fileLocation(const QUuid &folderId, const QUuid &secretId,
                                  const QString &fileName) override;
    // An empty optional stands for no avatar, which stays distinct from an avatar of zero bytes.
    QFuture<std::optional<QByteArray>> loadAvatar(const Summary &folder,
                                                  const QUuid &secretId) override;
    QFuture<DocumentCount> loadDocumentCount() override;
    // Takes several views in one call; the archive filter may be left out.
    QFuture<std::vector<Document>>
    loadDocuments(const std::vector<DocumentView> &views,
                  const std::optional<ArchiveFilter> &archive) override;
    QFuture<std::optional<SecretType>> lookupSecretTypeInfo(const QUuid &folderId,
                                                            const QUuid &secretId) override;
    // Both folders have the same type, so swapped arguments still compile: the source comes first,
    // then the destination.
    CoreStream<FileProgressEvent> moveSecret(const Summary &from, const Summary &to,
                                             const QUuid &secretId) override;
    QFuture<std::vector<Document>> queryMap(const QString &query,
                                            const QueryFilter &filter) override;
    QFuture<SecretData> readSecret(const Summary &folder, const QUuid &secretId) override;
    // Needs the secret's meta as well, which archiveSecret does not ask for.
    CoreStream<FileProgressEvent> unarchiveSecret(const Summary &folder, const QUuid &secretId,
                                                  const SecretMeta &meta) override;
    // Only meta is required: an empty secret passes no new content, and an empty destination names
    // no other folder.
    CoreStream<FileProgressEvent> updateSecret(const Summary &folder, const QUuid &secretId,
                                               const SecretMeta &meta,
                                               const std::optional<Secret> &secret,
                                               const std::optional<Summary> &destination) override;
    QFuture<void> exportAllVcards(const QString &filePath) override;
    QFuture<void> exportArchiveFile(const QString &filePath) override;
    QFuture<void> exportAuthenticatorFolder(const QString &filePath, bool flag) override;
    QFuture<void> exportFolder(const QString &filePath, const Summary &folder,
                               const QString &password, bool savePassword) override;
    QFuture<void> exportUnsafeArchive(const QString &filePath) override;
    QFuture<void> exportVcardFile(const QString &filePath, const Summary &folder,
                                  const QUuid &secretId) override;
    QFuture<ImportResult> importFile(const ImportTarget &target) override;
    QFuture<Summary> importFolder(const QString &filePath, const QString &password,
                                  bool overwrite) override;
    CoreStream<ContactImportProgress> importVcardFile(const QString &filePath,
                                                      const Summary &folder) override;
    // Asks for more than the static importBackupArchive, which takes only the path and options.
    // The two passwords are separate, and only archivePassword may be empty.
    QFuture<AccountInfo>
    restoreBackupArchive(const QString &filePath, const RestoreOptions &options,
                         const QString &password,
                         const std::optional<QString> &archivePassword) override;
    QFuture<KeptAsideIntake> bringInKeptAside(const QString &folder) override;
    QFuture<bool> cancelTransfer(uint64_t requestId) override;
    QFuture<void> clearMessages() override;
    QFuture<void> deleteMessage(const QString &key) override;
    // The caller picks the key; deleteMessage and markMessageRead later find the message by it.
    QFuture<void> insertMessage(const QString &key, const SysMessage &message) override;
    // Each message comes with its key, ready for markMessageRead or deleteMessage, and the vector
    // keeps an order that a hash map would lose.
    QFuture<std::vector<std::pair<QString, SysMessage>>> loadMessages() override;
    QFuture<void> markMessageRead(const QString &key) override;
    CoreStream<InflightNotification> startPollingTransfers() override;
    // The items are counts, not messages; loadMessages fetches the messages themselves.
    CoreStream<SysMessageCount> startSystemMessages() override;
    QFuture<void> addServer(const Origin &origin) override;
    // An empty optional means no server matched, so check it before use.
    QFuture<std::optional<Origin>> findServer(const Origin &origin) override;
    QFuture<std::vector<Origin>> listServers() override;
    QFuture<std::vector<TrustedDevice>> listTrustedDevices() override;
    // origin may be empty here, while stopListening must be given one.
    CoreStream<ChangeNotification> listen(const std::optional<Origin> &origin) override;
    QFuture<void> removeServer(const Origin &origin, bool deleteAccountData) override;
    QFuture<void> revokeDevice(const TrustedDevice &device) override;
    // Inside the body the parameter renewKeys hides the method of the same name, which is then
    // reachable only as this->renewKeys().
    QFuture<void> revokeDevices(const std::vector<TrustedDevice> &devices, bool renewKeys) override;
    QFuture<std::vector<IntroducedDevice>> introducedDevices(const TrustedDevice &device) override;
    QFuture<std::vector<TrustedDevice>> revokedBy() override;
    QFuture<std::vector<RevokedDevice>> revokedDevices() override;
    QFuture<void> renewKeys() override;
    // One snapshot per call rather than a stream, so following a renewal means asking again.
    QFuture<KeyRenewalProgress> keyRenewalProgress() override;
    // Takes the server as URL text, as syncServer does, where the other server calls take an
    // Origin.
    QFuture<SyncStatus> serverStatus(const QString &url) override;
    // confirmPairingOffer gets only the code and stopPairingOffer gets nothing, so neither can say
    // which offer it means.
    CoreStream<OfferEvent> startPairingOffer(const PairUrl &url) override;
    // An empty optional differs from an empty list: the first names no selection, the second
    // selects zero servers.
    QFuture<StatusReport> statusReport(const std::optional<std::vector<Origin>> &servers) override;
    QFuture<void> stopListening(const Origin &origin) override;
    QFuture<void> stopPairingOffer() override;
    QFuture<void> confirmPairingOffer(const QString &code) override;
    // The second SyncResult may be absent, so test it before reading.
    QFuture<std::pair<SyncResult, std::optional<SyncResult>>> syncAll(bool includeFiles) override;
    QFuture<std::pair<SyncResult, std::optional<SyncResult>>> syncServer(const QString &url,
                                                                         bool flag) override;
    QFuture<void> updateServer(const Origin &origin) override;
    QFuture<AccountUsage> accountUsage() override;
    // saveSecurityReport and disposeSecurityReport are not handed this result, so changing the
    // returned value does not affect them.
    QFuture<SecurityReportResult> buildSecurityReport() override;
    QFuture<void> disposeSecurityReport() override;
    // Answers with the row for one secret, so a caller can replace that row without building the
    // whole report again.
    QFuture<SecReportRow>
    invalidateSecurityReportRow(const QUuid &folderId, const QUuid &secretId,
                                const std::optional<QString> &fieldId) override;
    QFuture<EventLogMeta> loadEventLogMeta(const Summary &folder) override;
    // reverse has three states: unset, false and true. Unset leaves the direction unnamed and is
    // not the same as passing false.
    QFuture<EventLogs> loadEventLogs(const Summary &folder, std::optional<bool> reverse) override;
    // A 16-bit limit can ask for at most 65535 entries; a larger number would be cut down on
    // conversion.
    QFuture<std::vector<QString>> readAuditLogs(std::optional<uint16_t> limit,
                                                std::optional<bool> reverse) override;
    QFuture<void> saveSecurityReport(const QString &path, SecurityReportFormat format,
                                     bool includeAll) override;
    // The account check and the file check have separate streams and separate stop methods, so
    // stop the one that was started.
    CoreStream<FolderIntegrityEvent> startCheckAccountIntegrity() override;
    CoreStream<FileIntegrityEvent> startCheckFileIntegrity() override;
    QFuture<void> stopCheckAccountIntegrity() override;
    QFuture<void> stopCheckFileIntegrity() override;
};
