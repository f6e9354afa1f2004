// The description of the numbered calls against the call tables: every call
// once, with its CoreLibApi operation, kind, receiver and error decoder.
#include "ffi/calls/CallTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

namespace test_call_table {

using namespace tvm::calls;

namespace {

// These short names fill the columns of kExpected. Row 19, for instance, reads S, E,
// PairingAccept: a stream call made on a PairingAccept handle, whose error reply carries a
// message. Giving a call another kind in the call table means changing the letter in its row here
// as well.
constexpr CallKind A = CallKind::async;
constexpr CallKind Y = CallKind::sync;
constexpr CallKind S = CallKind::stream;
constexpr bool E = true; // an error reply carries the core library's message
// Whether a call has an error decoder does not follow from its kind. N appears with all three:
// call 5 is sync, call 6 async and call 80 a stream. Sync calls 2, 16 and 17 carry E all the same,
// so the flag has to be set row by row.
constexpr bool N = false;
// Default construction leaves the optional empty, which marks a call made without a handle. Two
// empty optionals compare equal, and an empty one differs from any HandleType, so a receiver
// missing on one side only fails the comparison.
constexpr std::optional<HandleType> none;

// One hand-written row that a CallInfo is compared with. The rows are filled by position, so the
// order of these fields is also the order of the columns in kExpected; moving a field means moving
// its column in every row.
struct Expected {
    // Ids rise from row to row but have gaps: 6 is followed by 9, 12 by 16, 32 by 36, 40 by 46 and
    // 77 by 80. An id is therefore not a row index: id 9 stands at index 6, and the last id, 145,
    // at index 128.
    int32_t id;
    // The view points at a string literal, which lives as long as the program, so the rows own no
    // text. Comparing with a string_view looks at the characters and not at the address, so the
    // table may hold its own copy of the name.
    std::string_view operation;
    CallKind kind;
    bool hasErrorDecoder;
    // The name of an operation does not tell its receiver. Calls 75, 83, 99, 105 and 110 are named
    // like the account calls around them but take no handle, while call 76, right after 75, needs
    // an AccountUser.
    std::optional<HandleType> receiver;
};

// clang-format off
const Expected kExpected[] = {
        {1, "apiApplicationApplicationBootup", A, E, HandleType::Application},
        {2, "apiApplicationApplicationCurrentLogTail", Y, E, HandleType::Application},
        {3, "apiApplicationApplicationDeleteLogs", A, E, HandleType::Application},
        {4, "apiApplicationApplicationLogStatus", A, E, HandleType::Application},
        {5, "apiApplicationApplicationNew", Y, N, none},
        {6, "apiApplicationInitApp", A, N, none},
        {9, "apiApplicationLogInfo", A, N, none},
        {11, "apiApplicationLogWarn", A, N, none},
        {12, "apiDeviceValidatePairUrl", Y, N, none},
        {16, "apiKeyringUpdateKeyringPasswordIfExists", Y, E, none},
        {17, "apiMimeGuessMime", Y, E, none},
        {18, "apiPairingPairingAcceptNew", Y, N, none},
        {19, "apiPairingPairingAcceptStartPairingAccept", S, E, HandleType::PairingAccept},
        {20, "apiPairingPairingAcceptStopPairingAccept", A, N, HandleType::PairingAccept},
        {21, "apiPasswdGeneratePassword", A, E, none},
        {22, "apiPasswdGeneratePasswordList", A, E, none},
        {23, "apiPasswdMeasureEntropy", A, E, none},
        {24, "apiPasswdPasswordHashExists", A, E, none},
        {25, "apiPreferencesPreferencesManagerClearPreferences", A, E, none},
        {26, "apiPreferencesPreferencesManagerGetBool", A, E, none},
        {27, "apiPreferencesPreferencesManagerGetNumber", A, E, none},
        {28, "apiPreferencesPreferencesManagerGetString", A, E, none},
        {29, "apiPreferencesPreferencesManagerGetStringList", A, E, none},
        {30, "apiPreferencesPreferencesManagerInsertPreference", A, E, none},
        {31, "apiPreferencesPreferencesManagerRemovePreference", A, E, none},
        {32, "apiQrCodeQrCodeGetQrImage", A, E, none},
        {36, "apiSoftwareUpgradeRestartWindows", A, E, none},
        {37, "apiSoftwareUpgradeUpdateCheck", A, E, none},
        {38, "apiSoftwareUpgradeVerifySignature", A, E, none},
        {39, "apiTotpGetTotpSecretByUri", A, E, none},
        {40, "apiTotpGetTotpState", A, E, none},
        {46, "apiUserAccountUserAccountUsage", A, E, HandleType::AccountUser},
        {47, "apiUserAccountUserAddServer", A, E, HandleType::AccountUser},
        {48, "apiUserAccountUserArchiveSecret", S, E, HandleType::AccountUser},
        {49, "apiUserAccountUserBuildSecurityReport", A, E, HandleType::AccountUser},
        {50, "apiUserAccountUserCancelTransfer", A, E, HandleType::AccountUser},
        {51, "apiUserAccountUserChangeAccountPassword", A, E, HandleType::AccountUser},
        {52, "apiUserAccountUserChangeCipher", A, E, HandleType::AccountUser},
        {53, "apiUserAccountUserClearMessages", A, E, HandleType::AccountUser},
        {54, "apiUserAccountUserCloseDetachedView", A, N, HandleType::AccountUser},
        {55, "apiUserAccountUserCompactAccount", A, E, HandleType::AccountUser},
        {56, "apiUserAccountUserCreateFolder", A, E, HandleType::AccountUser},
        {57, "apiUserAccountUserCreateSecret", S, E, HandleType::AccountUser},
        {58, "apiUserAccountUserDeleteAccount", A, E, HandleType::AccountUser},
        {59, "apiUserAccountUserDeleteFolder", A, E, HandleType::AccountUser},
        {60, "apiUserAccountUserDeleteMessage", A, E, HandleType::AccountUser},
        {61, "apiUserAccountUserDeleteSecret", S, E, HandleType::AccountUser},
        {62, "apiUserAccountUserDisposeSecurityReport", A, N, HandleType::AccountUser},
        {63, "apiUserAccountUserDocumentExistsInFolder", A, E, HandleType::AccountUser},
        {64, "apiUserAccountUserDownloadFile", A, E, HandleType::AccountUser},
        {65, "apiUserAccountUserEnableAuthenticatorFolder", A, E, HandleType::AccountUser},
        {66, "apiUserAccountUserExportAllVcards", A, E, HandleType::AccountUser},
        {67, "apiUserAccountUserExportArchiveFile", A, E, HandleType::AccountUser},
        {68, "apiUserAccountUserExportAuthenticatorFolder", A, E, HandleType::AccountUser},
        {69, "apiUserAccountUserExportFolder", A, E, HandleType::AccountUser},
        {70, "apiUserAccountUserExportUnsafeArchive", A, E, HandleType::AccountUser},
        {71, "apiUserAccountUserExportVcardFile", A, E, HandleType::AccountUser},
        {72, "apiUserAccountUserFileLocation", A, E, HandleType::AccountUser},
        {73, "apiUserAccountUserFindServer", A, E, HandleType::AccountUser},
        {74, "apiUserAccountUserIdentityFolderSummary", A, E, HandleType::AccountUser},
        {75, "apiUserAccountUserImportBackupArchive", A, E, none},
        {76, "apiUserAccountUserImportFile", A, E, HandleType::AccountUser},
        {77, "apiUserAccountUserImportFolder", A, E, HandleType::AccountUser},
        {80, "apiUserAccountUserImportVcardFile", S, N, HandleType::AccountUser},
        {81, "apiUserAccountUserInsertMessage", A, E, HandleType::AccountUser},
        {82, "apiUserAccountUserInvalidateSecurityReportRow", A, E, HandleType::AccountUser},
        {83, "apiUserAccountUserListAccounts", A, E, none},
        {84, "apiUserAccountUserListFolders", A, E, HandleType::AccountUser},
        {85, "apiUserAccountUserListServers", A, E, HandleType::AccountUser},
        {86, "apiUserAccountUserListTrustedDevices", A, E, HandleType::AccountUser},
        {87, "apiUserAccountUserListen", S, E, HandleType::AccountUser},
        {88, "apiUserAccountUserLoadAccountData", A, E, HandleType::AccountUser},
        {89, "apiUserAccountUserLoadAvatar", A, E, HandleType::AccountUser},
        {90, "apiUserAccountUserLoadDocumentCount", A, E, HandleType::AccountUser},
        {91, "apiUserAccountUserLoadDocuments", A, E, HandleType::AccountUser},
        {92, "apiUserAccountUserLoadEventLogMeta", A, E, HandleType::AccountUser},
        {93, "apiUserAccountUserLoadEventLogs", A, E, HandleType::AccountUser},
        {94, "apiUserAccountUserLoadFolders", A, E, HandleType::AccountUser},
        {95, "apiUserAccountUserLoadMessages", A, E, HandleType::AccountUser},
        {96, "apiUserAccountUserLookupSecretTypeInfo", A, E, HandleType::AccountUser},
        {97, "apiUserAccountUserMarkMessageRead", A, E, HandleType::AccountUser},
        {98, "apiUserAccountUserMoveSecret", S, E, HandleType::AccountUser},
        {99, "apiUserAccountUserNew", Y, N, none},
        {100, "apiUserAccountUserOpenDetachedView", A, E, HandleType::AccountUser},
        {101, "apiUserAccountUserQueryMap", A, E, HandleType::AccountUser},
        {102, "apiUserAccountUserReadAuditLogs", A, E, HandleType::AccountUser},
        {103, "apiUserAccountUserReadDetachedSecret", A, E, HandleType::AccountUser},
        {104, "apiUserAccountUserReadSecret", A, E, HandleType::AccountUser},
        {105, "apiUserAccountUserReadVaultSummary", A, E, none},
        {106, "apiUserAccountUserRecoverRemoteFolder", A, E, HandleType::AccountUser},
        {107, "apiUserAccountUserRemoveServer", A, E, HandleType::AccountUser},
        {108, "apiUserAccountUserRenameAccount", A, E, HandleType::AccountUser},
        {109, "apiUserAccountUserRenameFolder", A, E, HandleType::AccountUser},
        {110, "apiUserAccountUserRestoreArchiveInventory", A, E, none},
        {111, "apiUserAccountUserRestoreBackupArchive", A, E, HandleType::AccountUser},
        {112, "apiUserAccountUserRevokeDevice", A, E, HandleType::AccountUser},
        {113, "apiUserAccountUserSaveSecurityReport", A, E, HandleType::AccountUser},
        {114, "apiUserAccountUserServerStatus", A, E, HandleType::AccountUser},
        {115, "apiUserAccountUserSetAuthenticatorSyncEnabled", A, E, HandleType::AccountUser},
        {116, "apiUserAccountUserSignIn", A, E, HandleType::AccountUser},
        {117, "apiUserAccountUserSignOut", A, E, HandleType::AccountUser},
        {118, "apiUserAccountUserSignUp", A, E, HandleType::AccountUser},
        {119, "apiUserAccountUserStartCheckAccountIntegrity", S, E, HandleType::AccountUser},
        {120, "apiUserAccountUserStartCheckFileIntegrity", S, E, HandleType::AccountUser},
        {121, "apiUserAccountUserStartPairingOffer", S, E, HandleType::AccountUser},
        {122, "apiUserAccountUserStartPollingTransfers", S, E, HandleType::AccountUser},
        {123, "apiUserAccountUserStartSystemMessages", S, E, HandleType::AccountUser},
        {124, "apiUserAccountUserStatusReport", A, E, HandleType::AccountUser},
        {125, "apiUserAccountUserStopCheckAccountIntegrity", A, N, HandleType::AccountUser},
        {126, "apiUserAccountUserStopCheckFileIntegrity", A, N, HandleType::AccountUser},
        {127, "apiUserAccountUserStopListening", A, E, HandleType::AccountUser},
        {128, "apiUserAccountUserStopPairingOffer", A, N, HandleType::AccountUser},
        {129, "apiUserAccountUserSyncAll", A, E, HandleType::AccountUser},
        {130, "apiUserAccountUserSyncServer", A, E, HandleType::AccountUser},
        {131, "apiUserAccountUserUnarchiveSecret", S, E, HandleType::AccountUser},
        {132, "apiUserAccountUserUpdateSecret", S, E, HandleType::AccountUser},
        {133, "apiUserAccountUserUpdateServer", A, E, HandleType::AccountUser},
        {134, "apiUserAccountUserVerify", A, E, HandleType::AccountUser},
        {135, "apiUserValidateWebUrl", Y, N, none},
        {136, "apiUserAccountUserConfirmPairingOffer", A, E, HandleType::AccountUser},
        {137, "apiUserAccountUserRenewKeys", A, E, HandleType::AccountUser},
        {138, "apiUserAccountUserIntroducedDevices", A, E, HandleType::AccountUser},
        {139, "apiUserAccountUserKeyRenewalProgress", A, E, HandleType::AccountUser},
        {140, "apiUserAccountUserRevokeDevices", A, E, HandleType::AccountUser},
        {141, "apiUserAccountUserRevokedBy", A, E, HandleType::AccountUser},
        {142, "apiUserAccountUserBringInKeptAside", A, E, HandleType::AccountUser},
        {143, "apiUserAccountUserPasswordOffer", A, E, HandleType::AccountUser},
        {144, "apiUserAccountUserTakePassword", A, E, HandleType::AccountUser},
        {145, "apiUserAccountUserRevokedDevices", A, E, HandleType::AccountUser},
};
// clang-format on

} // namespace

// Walks the call table and kExpected side by side, matching rows by index and not by id. The table
// must therefore list its calls in the same ascending order as the rows here. A new call needs its
// row at the matching place; one added elsewhere shifts the rows between the two places, and each
// of those then reports a mismatch.
TEST(CallTable, MatchesTheCallTables) {
    const auto table = callTable();
    // The loop below runs to table.size() and uses the same index for kExpected, so a longer table
    // would read past the end of the array. ASSERT_EQ leaves the test at once when the lengths
    // differ, before any row is touched.
    ASSERT_EQ(table.size(), std::size(kExpected));
    for (size_t i = 0; i < table.size(); ++i) {
        const CallInfo &info = table[i];
        const Expected &expected = kExpected[i];
        // Adds the expected id, such as "call 57", to each failure reported until the end of this
        // pass of the loop. Without it a failed kind or flag would show two values and not the
        // call they belong to.
        SCOPED_TRACE("call " + std::to_string(expected.id));
        // These checks are EXPECT and not ASSERT, so one wrong field does not hide the others of
        // the same row or the rows after it. When the ids differ, the remaining fields belong to
        // two different calls, so look at the id failure first.
        EXPECT_EQ(info.id, expected.id);
        EXPECT_EQ(info.operation, expected.operation);
        EXPECT_EQ(info.kind, expected.kind);
        EXPECT_EQ(info.hasErrorDecoder, expected.hasErrorDecoder);
        EXPECT_EQ(info.receiver, expected.receiver);
    }
}

// Lookup goes by the call's id, which the gaps in the numbering keep apart from its position: call
// 118 is the 102nd row, at index 101. Ids without a call must give a null pointer, not a
// neighbouring row.
TEST(CallTable, FindsCallsById) {
    const CallInfo *signUp = findCall(118);
    // The lines below dereference the pointer, so a failed lookup has to end the test here.
    ASSERT_NE(signUp, nullptr);
    EXPECT_EQ(signUp->operation, "apiUserAccountUserSignUp");
    // Both sides are made vectors, so the comparison covers the number of names as well as their
    // order. The parentheses around the second vector are needed because the preprocessor would
    // otherwise take the commas inside its braces as separators between macro arguments.
    EXPECT_EQ(
        std::vector<std::string_view>(signUp->argumentNames.begin(), signUp->argumentNames.end()),
        (std::vector<std::string_view>{"accountName", "password", "savePassword",
                                       "defaultFolderName", "archiveFolderName",
                                       "authenticatorFolderName", "contactsFolderName"}));
    // The names leave out the receiver and the sink. The wire tests encode call 57 from five
    // values, a handle, a sink and three arguments, and only those three are counted here. Call
    // 118 likewise takes eight values there and has seven names.
    EXPECT_TRUE(findCall(57)->argumentNames.size() == 3);
    // The ids cover each way to miss: -1 and 0 lie below the first call, 7 and 41 fall into gaps
    // between calls, and 146 is one past the last. The id is streamed into the message because the
    // loop has no trace of its own.
    for (const int32_t unknown : {-1, 0, 7, 41, 146})
        EXPECT_EQ(findCall(unknown), nullptr) << unknown;
}

} // namespace test_call_table
