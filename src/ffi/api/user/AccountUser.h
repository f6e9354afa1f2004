#pragma once

#include "ffi/CoreStream.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/AccountUsage.h"
#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/ChangeNotification.h"
#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/ContactImportProgress.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/EventLogMeta.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/FolderIntegrityEvent.h"
#include "ffi/api/types/ImportResult.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/IntroducedDevice.h"
#include "ffi/api/types/KeptAsideIntake.h"
#include "ffi/api/types/KeyDerivation.h"
#include "ffi/api/types/KeyRenewalProgress.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/PasswordChangeOffer.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/RestoreOptions.h"
#include "ffi/api/types/RevokedDevice.h"
#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/SecurityReportFormat.h"
#include "ffi/api/types/SecurityReportResult.h"
#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/api/types/StatusReport.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/api/types/SyncStatus.h"
#include "ffi/api/types/SysMessage.h"
#include "ffi/api/types/SysMessageCount.h"
#include "ffi/api/types/TrustedDevice.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// One account object of the core library: the receiver of every account
// call. Holders keep it as std::shared_ptr<AccountUser>; the core library's
// handle is AccountUserImpl (created by AccountUserImpl::create, which also
// carries the account calls that need no handle), and tests use a fake.
//
// Every method sends its call at once and returns its future (completed on
// the GUI thread) or its event stream (buffering until listened to). Before
// CoreLib::init every method throws CoreLibStateError and sends nothing;
// a failure of the core library arrives as CoreLibError.
class AccountUser {
public:
    virtual ~AccountUser() = default;

    // Signing in, up and out, and the account as a whole.
    virtual QFuture<void> changeAccountPassword(const QString &password) = 0;
    // A password change made on another device and not yet taken here.
    virtual QFuture<std::optional<PasswordChangeOffer>> passwordOffer() = 0;
    // Takes the offered password once typed here; a wrong one is refused.
    virtual QFuture<void> takePassword(const QString &password) = 0;
    // kdf absent keeps the current key derivation.
    virtual QFuture<void> changeCipher(const QString &password, Cipher cipher,
                                       std::optional<KeyDerivation> kdf) = 0;
    virtual QFuture<void> compactAccount() = 0;
    virtual QFuture<void> deleteAccount() = 0;
    virtual QFuture<AccountData> loadAccountData() = 0;
    virtual QFuture<SyncResult> renameAccount(const QString &name) = 0;
    virtual QFuture<SigninResult> signIn(const QString &address, const QString &password) = 0;
    virtual QFuture<void> signOut() = 0;
    virtual QFuture<SignInResponse> signUp(const QString &accountName, const QString &password,
                                           bool savePassword, const QString &defaultFolderName,
                                           const QString &archiveFolderName,
                                           const QString &authenticatorFolderName,
                                           const QString &contactsFolderName) = 0;
    virtual QFuture<bool> verify(const QString &password) = 0;

    // Folders and the read-only view of a folder at an earlier commit.
    virtual QFuture<void> closeDetachedView() = 0;
    virtual QFuture<std::pair<Summary, SyncResult>> createFolder(const QString &name) = 0;
    virtual QFuture<SyncResult> deleteFolder(const Summary &folder) = 0;
    virtual QFuture<Summary> enableAuthenticatorFolder(const QString &name) = 0;
    virtual QFuture<Summary> identityFolderSummary() = 0;
    virtual QFuture<std::vector<Summary>> listFolders() = 0;
    virtual QFuture<std::vector<Summary>> loadFolders() = 0;
    virtual QFuture<std::vector<Document>> openDetachedView(const Summary &folder,
                                                            const QString &commit) = 0;
    virtual QFuture<SecretData> readDetachedSecret(const QUuid &secretId) = 0;
    virtual QFuture<Summary> recoverRemoteFolder(const Origin &origin, const QUuid &folderId) = 0;
    virtual QFuture<SyncResult> renameFolder(const Summary &folder, const QString &name) = 0;
    virtual QFuture<void> setAuthenticatorSyncEnabled(bool enabled) = 0;

    // Secrets, the search index and stored files. The six calls that change
    // a secret answer a stream of file-progress events ending with `done`.
    virtual CoreStream<FileProgressEvent> archiveSecret(const Summary &folder,
                                                        const QUuid &secretId) = 0;
    virtual CoreStream<FileProgressEvent>
    createSecret(const Summary &folder, const SecretMeta &meta, const Secret &secret) = 0;
    virtual CoreStream<FileProgressEvent> deleteSecret(const Summary &folder,
                                                       const QUuid &secretId) = 0;
    // secretId, when given, is left out of the search.
    virtual QFuture<bool>
    documentExistsInFolder(const QUuid &folderId, const QString &name,
                           const std::optional<QUuid> &secretId = std::nullopt) = 0;
    virtual QFuture<QByteArray> downloadFile(const QUuid &folderId, const QUuid &secretId,
                                             const QString &fileName) = 0;
    virtual QFuture<QString> fileLocation(const QUuid &folderId, const QUuid &secretId,
                                          const QString &fileName) = 0;
    virtual QFuture<std::optional<QByteArray>> loadAvatar(const Summary &folder,
                                                          const QUuid &secretId) = 0;
    virtual QFuture<DocumentCount> loadDocumentCount() = 0;
    virtual QFuture<std::vector<Document>>
    loadDocuments(const std::vector<DocumentView> &views,
                  const std::optional<ArchiveFilter> &archive = std::nullopt) = 0;
    virtual QFuture<std::optional<SecretType>> lookupSecretTypeInfo(const QUuid &folderId,
                                                                    const QUuid &secretId) = 0;
    virtual CoreStream<FileProgressEvent> moveSecret(const Summary &from, const Summary &to,
                                                     const QUuid &secretId) = 0;
    virtual QFuture<std::vector<Document>> queryMap(const QString &query,
                                                    const QueryFilter &filter) = 0;
    virtual QFuture<SecretData> readSecret(const Summary &folder, const QUuid &secretId) = 0;
    virtual CoreStream<FileProgressEvent>
    unarchiveSecret(const Summary &folder, const QUuid &secretId, const SecretMeta &meta) = 0;
    // destination, when present, moves the secret there as part of the update.
    virtual CoreStream<FileProgressEvent>
    updateSecret(const Summary &folder, const QUuid &secretId, const SecretMeta &meta,
                 const std::optional<Secret> &secret,
                 const std::optional<Summary> &destination) = 0;

    // Import, export and backup into and out of this account.
    virtual QFuture<void> exportAllVcards(const QString &filePath) = 0;
    virtual QFuture<void> exportArchiveFile(const QString &filePath) = 0;
    virtual QFuture<void> exportAuthenticatorFolder(const QString &filePath, bool flag = true) = 0;
    virtual QFuture<void> exportFolder(const QString &filePath, const Summary &folder,
                                       const QString &password, bool savePassword) = 0;
    virtual QFuture<void> exportUnsafeArchive(const QString &filePath) = 0;
    virtual QFuture<void> exportVcardFile(const QString &filePath, const Summary &folder,
                                          const QUuid &secretId) = 0;
    virtual QFuture<ImportResult> importFile(const ImportTarget &target) = 0;
    virtual QFuture<Summary> importFolder(const QString &filePath, const QString &password,
                                          bool overwrite) = 0;
    virtual CoreStream<ContactImportProgress> importVcardFile(const QString &filePath,
                                                              const Summary &folder) = 0;
    // `password`: the account's current password; `archivePassword`: the
    // password the archive was made under, when it is not the current one.
    virtual QFuture<AccountInfo>
    restoreBackupArchive(const QString &filePath, const RestoreOptions &options,
                         const QString &password,
                         const std::optional<QString> &archivePassword) = 0;
    // The secrets a pairing kept aside in `folder` (as the pairing named
    // it), brought into the account as new secrets; bringing in again
    // takes none of them twice.
    virtual QFuture<KeptAsideIntake> bringInKeptAside(const QString &folder) = 0;

    // File transfers and system messages.
    virtual QFuture<bool> cancelTransfer(uint64_t requestId) = 0;
    virtual QFuture<void> clearMessages() = 0;
    virtual QFuture<void> deleteMessage(const QString &key) = 0;
    virtual QFuture<void> insertMessage(const QString &key, const SysMessage &message) = 0;
    // Each stored message with its key.
    virtual QFuture<std::vector<std::pair<QString, SysMessage>>> loadMessages() = 0;
    virtual QFuture<void> markMessageRead(const QString &key) = 0;
    virtual CoreStream<InflightNotification> startPollingTransfers() = 0;
    virtual CoreStream<SysMessageCount> startSystemMessages() = 0;

    // Sync, servers, change notifications, trusted devices and pairing offers.
    virtual QFuture<void> addServer(const Origin &origin) = 0;
    virtual QFuture<std::optional<Origin>> findServer(const Origin &origin) = 0;
    virtual QFuture<std::vector<Origin>> listServers() = 0;
    virtual QFuture<std::vector<TrustedDevice>> listTrustedDevices() = 0;
    // origin absent listens to every server of the account.
    virtual CoreStream<ChangeNotification> listen(const std::optional<Origin> &origin) = 0;
    virtual QFuture<void> removeServer(const Origin &origin, bool deleteAccountData) = 0;
    virtual QFuture<void> revokeDevice(const TrustedDevice &device) = 0;
    // Every device of `devices` revoked, and with `renewKeys` the keys
    // renewed, all at once or, on an error, none of it.
    virtual QFuture<void> revokeDevices(const std::vector<TrustedDevice> &devices,
                                        bool renewKeys) = 0;
    // The trusted devices `device` brought in, directly or through the ones
    // it brought in, in the order they joined; never this device.
    virtual QFuture<std::vector<IntroducedDevice>>
    introducedDevices(const TrustedDevice &device) = 0;
    // While this device counts itself revoked: the devices whose revocation
    // of it counts, as this device knows them; empty otherwise.
    virtual QFuture<std::vector<TrustedDevice>> revokedBy() = 0;
    // The other devices revoked here, each with the devices that revoked it.
    virtual QFuture<std::vector<RevokedDevice>> revokedDevices() = 0;
    // New account and folder keys, handed to every trusted device that is
    // not revoked: a revoked device opens nothing written afterwards.
    virtual QFuture<void> renewKeys() = 0;
    // After the last renewal of the keys made or adopted here: the devices
    // revoked before it, and how far each other trusted device is with it.
    virtual QFuture<KeyRenewalProgress> keyRenewalProgress() = 0;
    virtual QFuture<SyncStatus> serverStatus(const QString &url) = 0;
    virtual CoreStream<OfferEvent> startPairingOffer(const PairUrl &url) = 0;
    // servers absent reports on every server of the account.
    virtual QFuture<StatusReport>
    statusReport(const std::optional<std::vector<Origin>> &servers) = 0;
    virtual QFuture<void> stopListening(const Origin &origin) = 0;
    virtual QFuture<void> stopPairingOffer() = 0;
    // The person saw `code` on both devices: the offer hands the account over.
    virtual QFuture<void> confirmPairingOffer(const QString &code) = 0;
    virtual QFuture<std::pair<SyncResult, std::optional<SyncResult>>>
    syncAll(bool includeFiles) = 0;
    virtual QFuture<std::pair<SyncResult, std::optional<SyncResult>>>
    syncServer(const QString &url, bool flag = true) = 0;
    virtual QFuture<void> updateServer(const Origin &origin) = 0;

    // Reports, logs and integrity checks.
    virtual QFuture<AccountUsage> accountUsage() = 0;
    virtual QFuture<SecurityReportResult> buildSecurityReport() = 0;
    virtual QFuture<void> disposeSecurityReport() = 0;
    // fieldId absent names the secret's own password.
    virtual QFuture<SecReportRow>
    invalidateSecurityReportRow(const QUuid &folderId, const QUuid &secretId,
                                const std::optional<QString> &fieldId) = 0;
    virtual QFuture<EventLogMeta> loadEventLogMeta(const Summary &folder) = 0;
    virtual QFuture<EventLogs> loadEventLogs(const Summary &folder,
                                             std::optional<bool> reverse) = 0;
    virtual QFuture<std::vector<QString>> readAuditLogs(std::optional<uint16_t> limit,
                                                        std::optional<bool> reverse) = 0;
    virtual QFuture<void> saveSecurityReport(const QString &path, SecurityReportFormat format,
                                             bool includeAll) = 0;
    virtual CoreStream<FolderIntegrityEvent> startCheckAccountIntegrity() = 0;
    virtual CoreStream<FileIntegrityEvent> startCheckFileIntegrity() = 0;
    virtual QFuture<void> stopCheckAccountIntegrity() = 0;
    virtual QFuture<void> stopCheckFileIntegrity() = 0;
};
