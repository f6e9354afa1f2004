#pragma once

// Every numbered call, once, in order of id: X(id, CoreLibApi operation).
//
// The list carries the operation names as identifiers, so that code on
// either side can declare one member per call from it (the bridge's
// CoreLibApi methods, the core library's handlers) without a second list to
// keep in step. Everything else about a call (kind, receiver, arguments in
// wire order, result, event type, error decoder) is its description
// tvm::calls::Call<id> in Calls.h, which checks at compile time that every
// entry here is described.
//
//     #define DECLARE(Id, Operation) auto Operation(auto &&...arguments);
//     TVM_CALL_LIST(DECLARE)
//     #undef DECLARE

#define TVM_CALL_LIST(X)                                                                           \
    X(1, apiApplicationApplicationBootup)                                                          \
    X(2, apiApplicationApplicationCurrentLogTail)                                                  \
    X(3, apiApplicationApplicationDeleteLogs)                                                      \
    X(4, apiApplicationApplicationLogStatus)                                                       \
    X(5, apiApplicationApplicationNew)                                                             \
    X(6, apiApplicationInitApp)                                                                    \
    X(9, apiApplicationLogInfo)                                                                    \
    X(11, apiApplicationLogWarn)                                                                   \
    X(12, apiDeviceValidatePairUrl)                                                                \
    X(16, apiKeyringUpdateKeyringPasswordIfExists)                                                 \
    X(17, apiMimeGuessMime)                                                                        \
    X(18, apiPairingPairingAcceptNew)                                                              \
    X(19, apiPairingPairingAcceptStartPairingAccept)                                               \
    X(20, apiPairingPairingAcceptStopPairingAccept)                                                \
    X(21, apiPasswdGeneratePassword)                                                               \
    X(22, apiPasswdGeneratePasswordList)                                                           \
    X(23, apiPasswdMeasureEntropy)                                                                 \
    X(24, apiPasswdPasswordHashExists)                                                             \
    X(25, apiPreferencesPreferencesManagerClearPreferences)                                        \
    X(26, apiPreferencesPreferencesManagerGetBool)                                                 \
    X(27, apiPreferencesPreferencesManagerGetNumber)                                               \
    X(28, apiPreferencesPreferencesManagerGetString)                                               \
    X(29, apiPreferencesPreferencesManagerGetStringList)                                           \
    X(30, apiPreferencesPreferencesManagerInsertPreference)                                        \
    X(31, apiPreferencesPreferencesManagerRemovePreference)                                        \
    X(32, apiQrCodeQrCodeGetQrImage)                                                               \
    X(36, apiSoftwareUpgradeRestartWindows)                                                        \
    X(37, apiSoftwareUpgradeUpdateCheck)                                                           \
    X(38, apiSoftwareUpgradeVerifySignature)                                                       \
    X(39, apiTotpGetTotpSecretByUri)                                                               \
    X(40, apiTotpGetTotpState)                                                                     \
    X(46, apiUserAccountUserAccountUsage)                                                          \
    X(47, apiUserAccountUserAddServer)                                                             \
    X(48, apiUserAccountUserArchiveSecret)                                                         \
    X(49, apiUserAccountUserBuildSecurityReport)                                                   \
    X(50, apiUserAccountUserCancelTransfer)                                                        \
    X(51, apiUserAccountUserChangeAccountPassword)                                                 \
    X(52, apiUserAccountUserChangeCipher)                                                          \
    X(53, apiUserAccountUserClearMessages)                                                         \
    X(54, apiUserAccountUserCloseDetachedView)                                                     \
    X(55, apiUserAccountUserCompactAccount)                                                        \
    X(56, apiUserAccountUserCreateFolder)                                                          \
    X(57, apiUserAccountUserCreateSecret)                                                          \
    X(58, apiUserAccountUserDeleteAccount)                                                         \
    X(59, apiUserAccountUserDeleteFolder)                                                          \
    X(60, apiUserAccountUserDeleteMessage)                                                         \
    X(61, apiUserAccountUserDeleteSecret)                                                          \
    X(62, apiUserAccountUserDisposeSecurityReport)                                                 \
    X(63, apiUserAccountUserDocumentExistsInFolder)                                                \
    X(64, apiUserAccountUserDownloadFile)                                                          \
    X(65, apiUserAccountUserEnableAuthenticatorFolder)                                             \
    X(66, apiUserAccountUserExportAllVcards)                                                       \
    X(67, apiUserAccountUserExportArchiveFile)                                                     \
    X(68, apiUserAccountUserExportAuthenticatorFolder)                                             \
    X(69, apiUserAccountUserExportFolder)                                                          \
    X(70, apiUserAccountUserExportUnsafeArchive)                                                   \
    X(71, apiUserAccountUserExportVcardFile)                                                       \
    X(72, apiUserAccountUserFileLocation)                                                          \
    X(73, apiUserAccountUserFindServer)                                                            \
    X(74, apiUserAccountUserIdentityFolderSummary)                                                 \
    X(75, apiUserAccountUserImportBackupArchive)                                                   \
    X(76, apiUserAccountUserImportFile)                                                            \
    X(77, apiUserAccountUserImportFolder)                                                          \
    X(80, apiUserAccountUserImportVcardFile)                                                       \
    X(81, apiUserAccountUserInsertMessage)                                                         \
    X(82, apiUserAccountUserInvalidateSecurityReportRow)                                           \
    X(83, apiUserAccountUserListAccounts)                                                          \
    X(84, apiUserAccountUserListFolders)                                                           \
    X(85, apiUserAccountUserListServers)                                                           \
    X(86, apiUserAccountUserListTrustedDevices)                                                    \
    X(87, apiUserAccountUserListen)                                                                \
    X(88, apiUserAccountUserLoadAccountData)                                                       \
    X(89, apiUserAccountUserLoadAvatar)                                                            \
    X(90, apiUserAccountUserLoadDocumentCount)                                                     \
    X(91, apiUserAccountUserLoadDocuments)                                                         \
    X(92, apiUserAccountUserLoadEventLogMeta)                                                      \
    X(93, apiUserAccountUserLoadEventLogs)                                                         \
    X(94, apiUserAccountUserLoadFolders)                                                           \
    X(95, apiUserAccountUserLoadMessages)                                                          \
    X(96, apiUserAccountUserLookupSecretTypeInfo)                                                  \
    X(97, apiUserAccountUserMarkMessageRead)                                                       \
    X(98, apiUserAccountUserMoveSecret)                                                            \
    X(99, apiUserAccountUserNew)                                                                   \
    X(100, apiUserAccountUserOpenDetachedView)                                                     \
    X(101, apiUserAccountUserQueryMap)                                                             \
    X(102, apiUserAccountUserReadAuditLogs)                                                        \
    X(103, apiUserAccountUserReadDetachedSecret)                                                   \
    X(104, apiUserAccountUserReadSecret)                                                           \
    X(105, apiUserAccountUserReadVaultSummary)                                                     \
    X(106, apiUserAccountUserRecoverRemoteFolder)                                                  \
    X(107, apiUserAccountUserRemoveServer)                                                         \
    X(108, apiUserAccountUserRenameAccount)                                                        \
    X(109, apiUserAccountUserRenameFolder)                                                         \
    X(110, apiUserAccountUserRestoreArchiveInventory)                                              \
    X(111, apiUserAccountUserRestoreBackupArchive)                                                 \
    X(112, apiUserAccountUserRevokeDevice)                                                         \
    X(113, apiUserAccountUserSaveSecurityReport)                                                   \
    X(114, apiUserAccountUserServerStatus)                                                         \
    X(115, apiUserAccountUserSetAuthenticatorSyncEnabled)                                          \
    X(116, apiUserAccountUserSignIn)                                                               \
    X(117, apiUserAccountUserSignOut)                                                              \
    X(118, apiUserAccountUserSignUp)                                                               \
    X(119, apiUserAccountUserStartCheckAccountIntegrity)                                           \
    X(120, apiUserAccountUserStartCheckFileIntegrity)                                              \
    X(121, apiUserAccountUserStartPairingOffer)                                                    \
    X(122, apiUserAccountUserStartPollingTransfers)                                                \
    X(123, apiUserAccountUserStartSystemMessages)                                                  \
    X(124, apiUserAccountUserStatusReport)                                                         \
    X(125, apiUserAccountUserStopCheckAccountIntegrity)                                            \
    X(126, apiUserAccountUserStopCheckFileIntegrity)                                               \
    X(127, apiUserAccountUserStopListening)                                                        \
    X(128, apiUserAccountUserStopPairingOffer)                                                     \
    X(129, apiUserAccountUserSyncAll)                                                              \
    X(130, apiUserAccountUserSyncServer)                                                           \
    X(131, apiUserAccountUserUnarchiveSecret)                                                      \
    X(132, apiUserAccountUserUpdateSecret)                                                         \
    X(133, apiUserAccountUserUpdateServer)                                                         \
    X(134, apiUserAccountUserVerify)                                                               \
    X(135, apiUserValidateWebUrl)                                                                  \
    X(136, apiUserAccountUserConfirmPairingOffer)                                                  \
    X(137, apiUserAccountUserRenewKeys)                                                            \
    X(138, apiUserAccountUserIntroducedDevices)                                                    \
    X(139, apiUserAccountUserKeyRenewalProgress)                                                   \
    X(140, apiUserAccountUserRevokeDevices)                                                        \
    X(141, apiUserAccountUserRevokedBy)                                                            \
    X(142, apiUserAccountUserBringInKeptAside)                                                     \
    X(143, apiUserAccountUserPasswordOffer)                                                        \
    X(144, apiUserAccountUserTakePassword)                                                         \
    X(145, apiUserAccountUserRevokedDevices)
