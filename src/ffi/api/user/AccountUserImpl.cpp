/*
 * Carries the account calls of the AccountUser interface to the core library, one CoreLibApi
 * function per method. A call on an account object passes `*this` first, so the core library knows
 * which account is meant; the few calls above changeAccountPassword need no object and pass none.
 * No argument is checked or changed on the way, and no result is awaited: the future or stream
 * goes straight back to the caller. State that spans several calls, such as an open detached view
 * or a pairing offer, is therefore not held in these bodies.
 */
#include "ffi/api/user/AccountUserImpl.h"

#include "ffi/CoreLibApi.h"

// The base class takes the handle out of `reader`, so the reader must stand at an account handle
// when this runs.
AccountUserImpl::AccountUserImpl(WireReader &reader)
    : CoreLibHandle(reader, QStringLiteral("AccountUser")) {}

// The one call here that answers directly instead of through a future or stream, so the object can
// be used on the next line. It is typed as the interface, which keeps holders independent of this
// class.
std::shared_ptr<AccountUser> AccountUserImpl::create() {
    return CoreLibApi::apiUserAccountUserNew();
}

// Needs no account object, so the accounts can be listed before one is created.
QFuture<std::vector<AccountInfo>> AccountUserImpl::listAccounts() {
    return CoreLibApi::apiUserAccountUserListAccounts();
}

QFuture<Summary> AccountUserImpl::readVaultSummary(const QString &filePath) {
    return CoreLibApi::apiUserAccountUserReadVaultSummary(filePath);
}

// Takes the archive's contents, not its path as importBackupArchive does, so the caller has to
// read the file first.
QFuture<Inventory> AccountUserImpl::restoreArchiveInventory(const QByteArray &archiveBytes) {
    return CoreLibApi::apiUserAccountUserRestoreArchiveInventory(archiveBytes);
}

// Unlike restoreBackupArchive, this runs without an account object and takes no password.
QFuture<AccountInfo> AccountUserImpl::importBackupArchive(const QString &filePath,
                                                          const RestoreOptions &options) {
    return CoreLibApi::apiUserAccountUserImportBackupArchive(filePath, options);
}

// Only one password goes along. A caller that wants the person to prove the current one first has
// to ask verify beforehand.
QFuture<void> AccountUserImpl::changeAccountPassword(const QString &password) {
    return CoreLibApi::apiUserAccountUserChangeAccountPassword(*this, password);
}

// An empty optional in the finished future means there is no offer; a failure arrives as an error
// on the future instead. An offer found here is answered with takePassword.
QFuture<std::optional<PasswordChangeOffer>> AccountUserImpl::passwordOffer() {
    return CoreLibApi::apiUserAccountUserPasswordOffer(*this);
}

// The result is void, so the refusal of a wrong password can only show as a failed future; callers
// must handle that case to let the person type again.
QFuture<void> AccountUserImpl::takePassword(const QString &password) {
    return CoreLibApi::apiUserAccountUserTakePassword(*this, password);
}

// An absent `kdf` is sent on as absent: the current derivation is not looked up on this side.
QFuture<void> AccountUserImpl::changeCipher(const QString &password, Cipher cipher,
                                            std::optional<KeyDerivation> kdf) {
    return CoreLibApi::apiUserAccountUserChangeCipher(*this, password, cipher, kdf);
}

QFuture<void> AccountUserImpl::compactAccount() {
    return CoreLibApi::apiUserAccountUserCompactAccount(*this);
}

// The call is sent at once, with no question and no password, so any confirmation has to happen
// before it.
QFuture<void> AccountUserImpl::deleteAccount() {
    return CoreLibApi::apiUserAccountUserDeleteAccount(*this);
}

QFuture<AccountData> AccountUserImpl::loadAccountData() {
    return CoreLibApi::apiUserAccountUserLoadAccountData(*this);
}

QFuture<SyncResult> AccountUserImpl::renameAccount(const QString &name) {
    return CoreLibApi::apiUserAccountUserRenameAccount(*this, name);
}

QFuture<SigninResult> AccountUserImpl::signIn(const QString &address, const QString &password) {
    return CoreLibApi::apiUserAccountUserSignIn(*this, address, password);
}

QFuture<void> AccountUserImpl::signOut() {
    return CoreLibApi::apiUserAccountUserSignOut(*this);
}

// The four folder names stand side by side with the same type, so swapping two of them still
// compiles and would give the folders each other's names. Keep the order default, archive,
// authenticator, contacts the same in the interface, here and in the CoreLibApi call.
QFuture<SignInResponse> AccountUserImpl::signUp(const QString &accountName, const QString &password,
                                                bool savePassword, const QString &defaultFolderName,
                                                const QString &archiveFolderName,
                                                const QString &authenticatorFolderName,
                                                const QString &contactsFolderName) {
    return CoreLibApi::apiUserAccountUserSignUp(*this, accountName, password, savePassword,
                                                defaultFolderName, archiveFolderName,
                                                authenticatorFolderName, contactsFolderName);
}

// The outcome is the bool inside the finished future; that the future finished does not mean the
// password matched.
QFuture<bool> AccountUserImpl::verify(const QString &password) {
    return CoreLibApi::apiUserAccountUserVerify(*this, password);
}

// Names no view, because the open one belongs to the account object. The order is
// openDetachedView, any number of readDetachedSecret calls, then this.
QFuture<void> AccountUserImpl::closeDetachedView() {
    return CoreLibApi::apiUserAccountUserCloseDetachedView(*this);
}

QFuture<std::pair<Summary, SyncResult>> AccountUserImpl::createFolder(const QString &name) {
    return CoreLibApi::apiUserAccountUserCreateFolder(*this, name);
}

QFuture<SyncResult> AccountUserImpl::deleteFolder(const Summary &folder) {
    return CoreLibApi::apiUserAccountUserDeleteFolder(*this, folder);
}

QFuture<Summary> AccountUserImpl::enableAuthenticatorFolder(const QString &name) {
    return CoreLibApi::apiUserAccountUserEnableAuthenticatorFolder(*this, name);
}

QFuture<Summary> AccountUserImpl::identityFolderSummary() {
    return CoreLibApi::apiUserAccountUserIdentityFolderSummary(*this);
}

// Has the same signature as loadFolders but sends a different call, so the compiler will not
// notice if the two are mixed up.
QFuture<std::vector<Summary>> AccountUserImpl::listFolders() {
    return CoreLibApi::apiUserAccountUserListFolders(*this);
}

QFuture<std::vector<Summary>> AccountUserImpl::loadFolders() {
    return CoreLibApi::apiUserAccountUserLoadFolders(*this);
}

QFuture<std::vector<Document>> AccountUserImpl::openDetachedView(const Summary &folder,
                                                                 const QString &commit) {
    return CoreLibApi::apiUserAccountUserOpenDetachedView(*this, folder, commit);
}

// Only the secret's id is passed. Folder and commit are those given to openDetachedView, which
// must therefore come first.
QFuture<SecretData> AccountUserImpl::readDetachedSecret(const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserReadDetachedSecret(*this, secretId);
}

// Takes the bare folder id where renameFolder and deleteFolder take a Summary, so the caller needs
// no local Summary of the folder to recover.
QFuture<Summary> AccountUserImpl::recoverRemoteFolder(const Origin &origin, const QUuid &folderId) {
    return CoreLibApi::apiUserAccountUserRecoverRemoteFolder(*this, origin, folderId);
}

QFuture<SyncResult> AccountUserImpl::renameFolder(const Summary &folder, const QString &name) {
    return CoreLibApi::apiUserAccountUserRenameFolder(*this, folder, name);
}

QFuture<void> AccountUserImpl::setAuthenticatorSyncEnabled(bool enabled) {
    return CoreLibApi::apiUserAccountUserSetAuthenticatorSyncEnabled(*this, enabled);
}

// Having the stream does not mean the change is made. A caller that reloads documents right after
// this call may still see the old state and should wait for `done`; the same holds for the other
// secret changes below.
CoreStream<FileProgressEvent> AccountUserImpl::archiveSecret(const Summary &folder,
                                                             const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserArchiveSecret(*this, folder, secretId);
}

CoreStream<FileProgressEvent>
AccountUserImpl::createSecret(const Summary &folder, const SecretMeta &meta, const Secret &secret) {
    return CoreLibApi::apiUserAccountUserCreateSecret(*this, folder, meta, secret);
}

CoreStream<FileProgressEvent> AccountUserImpl::deleteSecret(const Summary &folder,
                                                            const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserDeleteSecret(*this, folder, secretId);
}

// When a secret is being renamed, pass its own id: otherwise a secret already called "Bank" would
// be found as a duplicate of itself when saved under that name again.
QFuture<bool> AccountUserImpl::documentExistsInFolder(const QUuid &folderId, const QString &name,
                                                      const std::optional<QUuid> &secretId) {
    return CoreLibApi::apiUserAccountUserDocumentExistsInFolder(*this, folderId, name, secretId);
}

// The contents arrive whole in one QByteArray, so a 500 MB file takes at least that much memory
// once the future finishes.
QFuture<QByteArray> AccountUserImpl::downloadFile(const QUuid &folderId, const QUuid &secretId,
                                                  const QString &fileName) {
    return CoreLibApi::apiUserAccountUserDownloadFile(*this, folderId, secretId, fileName);
}

QFuture<QString> AccountUserImpl::fileLocation(const QUuid &folderId, const QUuid &secretId,
                                               const QString &fileName) {
    return CoreLibApi::apiUserAccountUserFileLocation(*this, folderId, secretId, fileName);
}

// Three outcomes need handling: image bytes, an empty optional for no avatar, and a failed future.
QFuture<std::optional<QByteArray>> AccountUserImpl::loadAvatar(const Summary &folder,
                                                               const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserLoadAvatar(*this, folder, secretId);
}

QFuture<DocumentCount> AccountUserImpl::loadDocumentCount() {
    return CoreLibApi::apiUserAccountUserLoadDocumentCount(*this);
}

// An empty `views` is sent as an empty list; it is not replaced here by some default view.
QFuture<std::vector<Document>>
AccountUserImpl::loadDocuments(const std::vector<DocumentView> &views,
                               const std::optional<ArchiveFilter> &archive) {
    return CoreLibApi::apiUserAccountUserLoadDocuments(*this, views, archive);
}

QFuture<std::optional<SecretType>> AccountUserImpl::lookupSecretTypeInfo(const QUuid &folderId,
                                                                         const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserLookupSecretTypeInfo(*this, folderId, secretId);
}

// Source first, then target. Both are Summary values, so a swap compiles and asks for the move the
// other way round.
CoreStream<FileProgressEvent> AccountUserImpl::moveSecret(const Summary &from, const Summary &to,
                                                          const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserMoveSecret(*this, from, to, secretId);
}

QFuture<std::vector<Document>> AccountUserImpl::queryMap(const QString &query,
                                                         const QueryFilter &filter) {
    return CoreLibApi::apiUserAccountUserQueryMap(*this, query, filter);
}

QFuture<SecretData> AccountUserImpl::readSecret(const Summary &folder, const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserReadSecret(*this, folder, secretId);
}

CoreStream<FileProgressEvent> AccountUserImpl::unarchiveSecret(const Summary &folder,
                                                               const QUuid &secretId,
                                                               const SecretMeta &meta) {
    return CoreLibApi::apiUserAccountUserUnarchiveSecret(*this, folder, secretId, meta);
}

// `meta` is required while `secret` may be absent, so a caller can send new meta data without the
// secret's contents. An absent `secret` or `destination` is passed on as absent, not filled in
// from the stored secret.
CoreStream<FileProgressEvent>
AccountUserImpl::updateSecret(const Summary &folder, const QUuid &secretId, const SecretMeta &meta,
                              const std::optional<Secret> &secret,
                              const std::optional<Summary> &destination) {
    return CoreLibApi::apiUserAccountUserUpdateSecret(*this, folder, secretId, meta, secret,
                                                      destination);
}

QFuture<void> AccountUserImpl::exportAllVcards(const QString &filePath) {
    return CoreLibApi::apiUserAccountUserExportAllVcards(*this, filePath);
}

QFuture<void> AccountUserImpl::exportArchiveFile(const QString &filePath) {
    return CoreLibApi::apiUserAccountUserExportArchiveFile(*this, filePath);
}

// The interface's default for `flag` is filled in where the call is written, by the type it is
// made through. This body gets a definite value and cannot tell a default from an explicit `true`.
QFuture<void> AccountUserImpl::exportAuthenticatorFolder(const QString &filePath, bool flag) {
    return CoreLibApi::apiUserAccountUserExportAuthenticatorFolder(*this, filePath, flag);
}

QFuture<void> AccountUserImpl::exportFolder(const QString &filePath, const Summary &folder,
                                            const QString &password, bool savePassword) {
    return CoreLibApi::apiUserAccountUserExportFolder(*this, filePath, folder, password,
                                                      savePassword);
}

// Shares its signature with exportArchiveFile, so check the name at each call: the compiler
// accepts either.
QFuture<void> AccountUserImpl::exportUnsafeArchive(const QString &filePath) {
    return CoreLibApi::apiUserAccountUserExportUnsafeArchive(*this, filePath);
}

QFuture<void> AccountUserImpl::exportVcardFile(const QString &filePath, const Summary &folder,
                                               const QUuid &secretId) {
    return CoreLibApi::apiUserAccountUserExportVcardFile(*this, filePath, folder, secretId);
}

QFuture<ImportResult> AccountUserImpl::importFile(const ImportTarget &target) {
    return CoreLibApi::apiUserAccountUserImportFile(*this, target);
}

// `filePath` and `password` are neighbouring strings, so their order matters. Whether the folder
// already exists is not checked here; `overwrite` simply goes along.
QFuture<Summary> AccountUserImpl::importFolder(const QString &filePath, const QString &password,
                                               bool overwrite) {
    return CoreLibApi::apiUserAccountUserImportFolder(*this, filePath, password, overwrite);
}

CoreStream<ContactImportProgress> AccountUserImpl::importVcardFile(const QString &filePath,
                                                                   const Summary &folder) {
    return CoreLibApi::apiUserAccountUserImportVcardFile(*this, filePath, folder);
}

// To say that the archive has no password of its own, pass std::nullopt and not QString(): a
// QString makes the optional engaged, and it would be sent as an archive password.
QFuture<AccountInfo>
AccountUserImpl::restoreBackupArchive(const QString &filePath, const RestoreOptions &options,
                                      const QString &password,
                                      const std::optional<QString> &archivePassword) {
    return CoreLibApi::apiUserAccountUserRestoreBackupArchive(*this, filePath, options, password,
                                                              archivePassword);
}

QFuture<KeptAsideIntake> AccountUserImpl::bringInKeptAside(const QString &folder) {
    return CoreLibApi::apiUserAccountUserBringInKeptAside(*this, folder);
}

// Read the bool in the finished future; completion alone does not say that a transfer was
// cancelled.
QFuture<bool> AccountUserImpl::cancelTransfer(uint64_t requestId) {
    return CoreLibApi::apiUserAccountUserCancelTransfer(*this, requestId);
}

QFuture<void> AccountUserImpl::clearMessages() {
    return CoreLibApi::apiUserAccountUserClearMessages(*this);
}

QFuture<void> AccountUserImpl::deleteMessage(const QString &key) {
    return CoreLibApi::apiUserAccountUserDeleteMessage(*this, key);
}

// The caller chooses `key`. It is the same key that loadMessages gives back and that
// markMessageRead and deleteMessage expect, so it has to be kept or derived again.
QFuture<void> AccountUserImpl::insertMessage(const QString &key, const SysMessage &message) {
    return CoreLibApi::apiUserAccountUserInsertMessage(*this, key, message);
}

QFuture<std::vector<std::pair<QString, SysMessage>>> AccountUserImpl::loadMessages() {
    return CoreLibApi::apiUserAccountUserLoadMessages(*this);
}

QFuture<void> AccountUserImpl::markMessageRead(const QString &key) {
    return CoreLibApi::apiUserAccountUserMarkMessageRead(*this, key);
}

CoreStream<InflightNotification> AccountUserImpl::startPollingTransfers() {
    return CoreLibApi::apiUserAccountUserStartPollingTransfers(*this);
}

CoreStream<SysMessageCount> AccountUserImpl::startSystemMessages() {
    return CoreLibApi::apiUserAccountUserStartSystemMessages(*this);
}

QFuture<void> AccountUserImpl::addServer(const Origin &origin) {
    return CoreLibApi::apiUserAccountUserAddServer(*this, origin);
}

QFuture<std::optional<Origin>> AccountUserImpl::findServer(const Origin &origin) {
    return CoreLibApi::apiUserAccountUserFindServer(*this, origin);
}

QFuture<std::vector<Origin>> AccountUserImpl::listServers() {
    return CoreLibApi::apiUserAccountUserListServers(*this);
}

QFuture<std::vector<TrustedDevice>> AccountUserImpl::listTrustedDevices() {
    return CoreLibApi::apiUserAccountUserListTrustedDevices(*this);
}

// An absent `origin` goes out as absent; it is not expanded here into one call per server.
CoreStream<ChangeNotification> AccountUserImpl::listen(const std::optional<Origin> &origin) {
    return CoreLibApi::apiUserAccountUserListen(*this, origin);
}

QFuture<void> AccountUserImpl::removeServer(const Origin &origin, bool deleteAccountData) {
    return CoreLibApi::apiUserAccountUserRemoveServer(*this, origin, deleteAccountData);
}

QFuture<void> AccountUserImpl::revokeDevice(const TrustedDevice &device) {
    return CoreLibApi::apiUserAccountUserRevokeDevice(*this, device);
}

// The whole list goes in one call to keep it all or nothing. Looping over revokeDevice would lose
// that: with three devices and an error on the second, the first would stay revoked.
QFuture<void> AccountUserImpl::revokeDevices(const std::vector<TrustedDevice> &devices,
                                             bool renewKeys) {
    return CoreLibApi::apiUserAccountUserRevokeDevices(*this, devices, renewKeys);
}

QFuture<std::vector<TrustedDevice>> AccountUserImpl::revokedBy() {
    return CoreLibApi::apiUserAccountUserRevokedBy(*this);
}

QFuture<std::vector<RevokedDevice>> AccountUserImpl::revokedDevices() {
    return CoreLibApi::apiUserAccountUserRevokedDevices(*this);
}

QFuture<std::vector<IntroducedDevice>>
AccountUserImpl::introducedDevices(const TrustedDevice &device) {
    return CoreLibApi::apiUserAccountUserIntroducedDevices(*this, device);
}

// A finished future does not mean the other devices have taken the new keys; ask
// keyRenewalProgress for that.
QFuture<void> AccountUserImpl::renewKeys() {
    return CoreLibApi::apiUserAccountUserRenewKeys(*this);
}

QFuture<KeyRenewalProgress> AccountUserImpl::keyRenewalProgress() {
    return CoreLibApi::apiUserAccountUserKeyRenewalProgress(*this);
}

// Takes the address as text, where addServer takes an Origin, and does not check here that it is a
// well-formed URL.
QFuture<SyncStatus> AccountUserImpl::serverStatus(const QString &url) {
    return CoreLibApi::apiUserAccountUserServerStatus(*this, url);
}

// The start of a sequence: follow the events of this stream, call confirmPairingOffer once the
// person has compared the code, or stopPairingOffer to give up.
CoreStream<OfferEvent> AccountUserImpl::startPairingOffer(const PairUrl &url) {
    return CoreLibApi::apiUserAccountUserStartPairingOffer(*this, url);
}

// Absent and empty differ: std::nullopt asks about every server, while an engaged empty vector is
// sent as a list of no servers. A caller that filters its servers should not pass one for the
// other.
QFuture<StatusReport>
AccountUserImpl::statusReport(const std::optional<std::vector<Origin>> &servers) {
    return CoreLibApi::apiUserAccountUserStatusReport(*this, servers);
}

QFuture<void> AccountUserImpl::stopListening(const Origin &origin) {
    return CoreLibApi::apiUserAccountUserStopListening(*this, origin);
}

QFuture<void> AccountUserImpl::stopPairingOffer() {
    return CoreLibApi::apiUserAccountUserStopPairingOffer(*this);
}

QFuture<void> AccountUserImpl::confirmPairingOffer(const QString &code) {
    return CoreLibApi::apiUserAccountUserConfirmPairingOffer(*this, code);
}

// `first` is there in every finished result, but `second` may be absent and must be tested before
// use, whatever `includeFiles` was.
QFuture<std::pair<SyncResult, std::optional<SyncResult>>>
AccountUserImpl::syncAll(bool includeFiles) {
    return CoreLibApi::apiUserAccountUserSyncAll(*this, includeFiles);
}

QFuture<std::pair<SyncResult, std::optional<SyncResult>>>
AccountUserImpl::syncServer(const QString &url, bool flag) {
    return CoreLibApi::apiUserAccountUserSyncServer(*this, url, flag);
}

QFuture<void> AccountUserImpl::updateServer(const Origin &origin) {
    return CoreLibApi::apiUserAccountUserUpdateServer(*this, origin);
}

QFuture<AccountUsage> AccountUserImpl::accountUsage() {
    return CoreLibApi::apiUserAccountUserAccountUsage(*this);
}

QFuture<SecurityReportResult> AccountUserImpl::buildSecurityReport() {
    return CoreLibApi::apiUserAccountUserBuildSecurityReport(*this);
}

// Like saveSecurityReport and invalidateSecurityReportRow, this is given no report, so the one
// meant is held by the core library. Save and refresh rows first and dispose last.
QFuture<void> AccountUserImpl::disposeSecurityReport() {
    return CoreLibApi::apiUserAccountUserDisposeSecurityReport(*this);
}

// Answers just the one row, so a caller can replace it in the result it holds without building the
// report again.
QFuture<SecReportRow>
AccountUserImpl::invalidateSecurityReportRow(const QUuid &folderId, const QUuid &secretId,
                                             const std::optional<QString> &fieldId) {
    return CoreLibApi::apiUserAccountUserInvalidateSecurityReportRow(*this, folderId, secretId,
                                                                     fieldId);
}

QFuture<EventLogMeta> AccountUserImpl::loadEventLogMeta(const Summary &folder) {
    return CoreLibApi::apiUserAccountUserLoadEventLogMeta(*this, folder);
}

// `reverse` has three states: absent, false and true. It is passed on whole, because testing it
// with `if (reverse)` would ask whether it is present and treat false like true.
QFuture<EventLogs> AccountUserImpl::loadEventLogs(const Summary &folder,
                                                  std::optional<bool> reverse) {
    return CoreLibApi::apiUserAccountUserLoadEventLogs(*this, folder, reverse);
}

// `limit` holds at most 65535. A larger number is cut down before it gets here, so 65536 would
// arrive as 0; callers should clamp it first.
QFuture<std::vector<QString>> AccountUserImpl::readAuditLogs(std::optional<uint16_t> limit,
                                                             std::optional<bool> reverse) {
    return CoreLibApi::apiUserAccountUserReadAuditLogs(*this, limit, reverse);
}

QFuture<void> AccountUserImpl::saveSecurityReport(const QString &path, SecurityReportFormat format,
                                                  bool includeAll) {
    return CoreLibApi::apiUserAccountUserSaveSecurityReport(*this, path, format, includeAll);
}

// The account check and the file check each have their own stop call, so ending one does not ask
// the other to end.
CoreStream<FolderIntegrityEvent> AccountUserImpl::startCheckAccountIntegrity() {
    return CoreLibApi::apiUserAccountUserStartCheckAccountIntegrity(*this);
}

CoreStream<FileIntegrityEvent> AccountUserImpl::startCheckFileIntegrity() {
    return CoreLibApi::apiUserAccountUserStartCheckFileIntegrity(*this);
}

QFuture<void> AccountUserImpl::stopCheckAccountIntegrity() {
    return CoreLibApi::apiUserAccountUserStopCheckAccountIntegrity(*this);
}

// Stopping goes through the account object, not through the stream that startCheckFileIntegrity
// returned, so the caller needs the object for it.
QFuture<void> AccountUserImpl::stopCheckFileIntegrity() {
    return CoreLibApi::apiUserAccountUserStopCheckFileIntegrity(*this);
}
