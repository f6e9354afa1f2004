// Text forms of the enumerations and unions of sync, transfers, pairing,
// sign-in, reports, event logs and preferences.
#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/CancelReason.h"
#include "ffi/api/types/EventLogType.h"
#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/FolderIntegrityEvent.h"
#include "ffi/api/types/ImportFormat.h"
#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/Preference.h"
#include "ffi/api/types/RemoteResultValue.h"
#include "ffi/api/types/SecurityReportFormat.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/api/types/SysMessageLevel.h"
#include "ffi/api/types/TrackedAccountChange.h"
#include "ffi/api/types/TrackedDeviceChange.h"
#include "ffi/api/types/TrackedFolderChange.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <limits>

namespace test_text_forms {

namespace {

// Pins the exact strings that textOf produces, so a renamed variant, a reordered enumeration or a
// changed field label shows up as a text difference. Enumerations are walked by index and their
// texts compared as one joined line. Unions go through a single test, UnionTexts, which several
// tables share, one per subject area. The forms follow one pattern, the type name, a dot, the
// variant and its fields in parentheses, and unions held as fields are printed by the same
// pattern. This id fills the uuid fields, and it must print without the braces it is written with
// here.
const QUuid kSecret(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));

struct EnumCase {
    const char *name;
    // Held as a function so that rows for different enumerations share one type; the walk over the
    // values happens when the test calls it.
    std::function<QStringList()> texts; // every value's text form, in index order
    // The position in this list is the index of the value, so the order matters as much as the
    // spelling.
    QStringList expected;
};

// Names the row in a failure message; GoogleTest could not print the stored function in a useful
// way.
void PrintTo(const EnumCase &row, std::ostream *out) {
    *out << row.name;
}

// Builds a function that checks the index mapping while it collects the texts. A fault in the
// mapping does not stop the walk but leaves a marker in the list, which then differs from the
// expected one. With two values, as in SecurityReportFormat, indexes 0 and 1 must convert both
// ways and index 2 must convert to nothing.
template <tvm::Enumeration E> std::function<QStringList()> textsOf() {
    return [] {
        QStringList texts;
        for (int32_t i = 0; i < tvm::enumCount<E>(); ++i) {
            const std::optional<E> value = tvm::enumFromIndex<E>(i);
            // The value must exist and lead back to the same index; otherwise a question mark
            // takes its place. The check for a value comes first because an empty optional must
            // not be dereferenced.
            texts << (value && tvm::enumIndex(*value) == i ? textOf(*value) : QStringLiteral("?"));
        }
        // The count is the first index outside the range, so a value here means the upper bound is
        // not enforced. The extra entry makes the comparison fail.
        if (tvm::enumFromIndex<E>(tvm::enumCount<E>()))
            texts << QStringLiteral("one past the last");
        return texts;
    };
}

class EnumerationTexts : public testing::TestWithParam<EnumCase> {};

TEST_P(EnumerationTexts, InIndexOrder) {
    // Joined into one std::string so that a failure shows both lists as readable text, including
    // missing or additional entries.
    EXPECT_EQ(GetParam().texts().join(' ').toStdString(),
              GetParam().expected.join(' ').toStdString());
}

// A value added to one of these enumerations must be added here at the same position, since the
// walk runs up to enumCount and not to the length of the expected list. Appending a third report
// format, for example, would give three texts against two and fail until the row is extended.
INSTANTIATE_TEST_SUITE_P(
    All, EnumerationTexts,
    testing::Values(
        EnumCase{"CancelReason",
                 textsOf<CancelReason>(),
                 {"CancelReason.unknown", "CancelReason.shutdown", "CancelReason.closed",
                  "CancelReason.userCanceled", "CancelReason.aborted"}},
        EnumCase{"SysMessageLevel",
                 textsOf<SysMessageLevel>(),
                 {"SysMessageLevel.info", "SysMessageLevel.warn", "SysMessageLevel.error",
                  "SysMessageLevel.progress", "SysMessageLevel.done"}},
        EnumCase{"SecurityReportFormat",
                 textsOf<SecurityReportFormat>(),
                 {"SecurityReportFormat.csv", "SecurityReportFormat.json"}},
        EnumCase{"ImportFormat",
                 textsOf<ImportFormat>(),
                 {"ImportFormat.onePasswordCsv", "ImportFormat.dashlaneZip",
                  "ImportFormat.bitwardenCsv", "ImportFormat.chromeCsv", "ImportFormat.firefoxCsv",
                  "ImportFormat.macosCsv"}}),
    [](const testing::TestParamInfo<EnumCase> &info) { return std::string(info.param.name); });

struct UnionCase {
    // Already formed when the row is built, so unions of different types fit in one table and the
    // test body needs no knowledge of them.
    QString actual;
    const char *expected;
};

// These tables give their rows no names, so GoogleTest numbers them. Printing the expected text
// shows which row failed.
void PrintTo(const UnionCase &row, std::ostream *out) {
    *out << row.expected;
}

class UnionTexts : public testing::TestWithParam<UnionCase> {};

TEST_P(UnionTexts, NameVariantAndFields) {
    // Compares a std::string with a C string by content, not by address.
    EXPECT_EQ(GetParam().actual.toStdString(), GetParam().expected);
}

// Shows that ids print as unsigned: read as a signed 64-bit number, this value would come out as
// -1.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Payloads without a name of their own are labelled field0. The ok variant is built without a
// merge outcome and prints null for it, rather than leaving the field out. Each table needs its
// own prefix, here Sync, because they all instantiate the same suite.
INSTANTIATE_TEST_SUITE_P(
    Sync, UnionTexts,
    testing::Values(
        UnionCase{textOf(RemoteResultValue(RemoteResultValue_Ok{})),
                  "RemoteResultValue.ok(field0: null)"},
        UnionCase{
            textOf(TrackedAccountChange(TrackedAccountChange_FolderDeleted{kSecret})),
            "TrackedAccountChange.folderDeleted(field0: 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0)"},
        UnionCase{textOf(TrackedDeviceChange(TrackedDeviceChange_Revoked{"phone"})),
                  "TrackedDeviceChange.revoked(field0: phone)"},
        UnionCase{textOf(TrackedFolderChange(TrackedFolderChange_Updated{kSecret})),
                  "TrackedFolderChange.updated(field0: 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0)"}));

// Variants with named fields print those names in declaration order, and a variant without fields
// keeps its empty parentheses. Unions and enumerations used as fields expand in place: a move to
// dest appears as TransferOperation.move(field0: dest) inside transferAdded, and a cancellation
// shows CancelReason.userCanceled. The braces around the operation or error need no wrapping type,
// as the field converts from the variant.
INSTANTIATE_TEST_SUITE_P(
    Transfers, UnionTexts,
    testing::Values(
        UnionCase{textOf(InflightNotification(InflightNotification_TransferRetry{7, 9, 2, 5})),
                  "InflightNotification.transferRetry(transferId: 7, requestId: 9, retry: 2, "
                  "maximum: 5)"},
        UnionCase{
            textOf(InflightNotification(InflightNotification_TransferAdded{
                1, kMax, "https://sync.example.org", "scan.pdf", TransferOperation_Move{"dest"}})),
            "InflightNotification.transferAdded(transferId: 1, requestId: "
            "18446744073709551615, url: https://sync.example.org, name: scan.pdf, operation: "
            "TransferOperation.move(field0: dest))"},
        UnionCase{
            textOf(InflightNotification(InflightNotification_TransferUpdate{1, 2, 512, 1024})),
            "InflightNotification.transferUpdate(transferId: 1, requestId: 2, "
            "bytesTransferred: 512, bytesTotal: 1024)"},
        UnionCase{textOf(InflightNotification(InflightNotification_TransferError{
                      1, 2, TransferError_MovedMissing{}})),
                  "InflightNotification.transferError(transferId: 1, requestId: 2, reason: "
                  "TransferError.movedMissing())"},
        UnionCase{textOf(InflightNotification(InflightNotification_TransferDone{3, 4})),
                  "InflightNotification.transferDone(transferId: 3, requestId: 4)"},
        UnionCase{textOf(TransferError(TransferError_Canceled{CancelReason::userCanceled})),
                  "TransferError.canceled(field0: CancelReason.userCanceled)"},
        UnionCase{textOf(TransferError(TransferError_RetryExhausted{})),
                  "TransferError.retryExhausted()"},
        UnionCase{textOf(TransferOperation(TransferOperation_Delete{})),
                  "TransferOperation.delete()"},
        UnionCase{textOf(TransferOperation(TransferOperation_Download{})),
                  "TransferOperation.download()"}));

// The password of withLogin must never reach the text: the row passes a real-looking value with a
// space in it and expects the fixed marker, while the address and user name stay readable. Plain
// records such as TrustedDevice, AccountInfo and SignInResponse print only as an instance of their
// type, so their contents do not appear either. That is why a default-constructed record is enough
// for the finished and success rows.
INSTANTIATE_TEST_SUITE_P(
    Pairing, UnionTexts,
    testing::Values(UnionCase{textOf(OfferEvent(OfferEvent_Finished{})),
                              "OfferEvent.finished(field0: Instance of 'TrustedDevice')"},
                    UnionCase{textOf(OfferEvent(OfferEvent_PairingUrl{"tvm+pair://x"})),
                              "OfferEvent.pairingUrl(field0: tvm+pair://x)"},
                    UnionCase{textOf(PairUrl(PairUrl_ServerOriginUrl{"https://sync.example.org"})),
                              "PairUrl.serverOriginUrl(field0: https://sync.example.org)"},
                    UnionCase{textOf(PairUrl(PairUrl_ShareUrl{"link"})),
                              "PairUrl.shareUrl(field0: link)"},
                    UnionCase{textOf(PairUrl(PairUrl_WithLogin{"https://dav.example.org", "ann",
                                                               "s3cret pass"})),
                              "PairUrl.withLogin(url: https://dav.example.org, userName: ann, "
                              "password: <redacted>)"},
                    UnionCase{textOf(AcceptEvent(AcceptEvent_Finished{{"0xabc", "Ann"}})),
                              "AcceptEvent.finished(field0: Instance of 'AccountInfo')"},
                    UnionCase{textOf(AcceptEvent(AcceptEvent_Fetch{"0xabc"})),
                              "AcceptEvent.fetch(field0: 0xabc)"},
                    UnionCase{textOf(AcceptEvent(AcceptEvent_Error{"refused"})),
                              "AcceptEvent.error(field0: refused)"},
                    UnionCase{textOf(SigninResult(SigninResult_Locked{})), "SigninResult.locked()"},
                    UnionCase{textOf(SigninResult(SigninResult_Success{})),
                              "SigninResult.success(field0: Instance of 'SignInResponse')"}));

// A variant with two unnamed payloads numbers them field0 and field1, as in the failure of a
// folder, whose second field is itself a union and closes with its own parenthesis. Corrupted uses
// real names because its three strings would otherwise be hard to tell apart. ExternalFile prints
// as an instance only, so the f, s and n given here are not expected in the text.
INSTANTIATE_TEST_SUITE_P(
    Integrity, UnionTexts,
    testing::Values(
        UnionCase{textOf(IntegrityFailure(IntegrityFailure_Corrupted{"a/b/c", "e1", "a1"})),
                  "IntegrityFailure.corrupted(path: a/b/c, expected: e1, actual: a1)"},
        UnionCase{textOf(IntegrityFailure(IntegrityFailure_Missing{"a/b/c"})),
                  "IntegrityFailure.missing(field0: a/b/c)"},
        UnionCase{textOf(IntegrityFailure(IntegrityFailure_Error{"denied"})),
                  "IntegrityFailure.error(field0: denied)"},
        UnionCase{
            textOf(FolderIntegrityEvent(FolderIntegrityEvent_Failure{
                "Main", IntegrityFailure_Missing{"x"}})),
            "FolderIntegrityEvent.failure(field0: Main, field1: IntegrityFailure.missing(field0: "
            "x))"},
        UnionCase{textOf(FolderIntegrityEvent(FolderIntegrityEvent_OpenFolder{"Main"})),
                  "FolderIntegrityEvent.openFolder(field0: Main)"},
        UnionCase{textOf(FolderIntegrityEvent(FolderIntegrityEvent_Record{})),
                  "FolderIntegrityEvent.record()"},
        UnionCase{textOf(FileIntegrityEvent(FileIntegrityEvent_ReadFile{{"f", "s", "n"}, 4096})),
                  "FileIntegrityEvent.readFile(field0: Instance of 'ExternalFile', field1: 4096)"},
        UnionCase{textOf(FileIntegrityEvent(FileIntegrityEvent_CloseFile{})),
                  "FileIntegrityEvent.closeFile(field0: Instance of 'ExternalFile')"},
        UnionCase{textOf(FileIntegrityEvent(FileIntegrityEvent_Complete{})),
                  "FileIntegrityEvent.complete()"}));

// Numbers are doubles and keep a decimal part even when whole, so 30 prints as 30.0. Lists print
// in square brackets with a comma and a space between elements, and strings carry no quotes. Event
// types without an id, such as createVault, end in empty parentheses.
INSTANTIATE_TEST_SUITE_P(
    LogsAndPreferences, UnionTexts,
    testing::Values(
        UnionCase{textOf(EventLogType(EventLogType_CreateVault{})), "EventLogType.createVault()"},
        UnionCase{textOf(EventLogType(EventLogType_SetVaultFlags{})),
                  "EventLogType.setVaultFlags()"},
        UnionCase{textOf(EventLogType(EventLogType_DeleteSecret{kSecret})),
                  "EventLogType.deleteSecret(field0: 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0)"},
        UnionCase{textOf(Preference(Preference_Number{30})), "Preference.number(field0: 30.0)"},
        UnionCase{textOf(Preference(Preference_Number{2.5})), "Preference.number(field0: 2.5)"},
        UnionCase{textOf(Preference(Preference_Bool{true})), "Preference.bool(field0: true)"},
        UnionCase{textOf(Preference(Preference_String{"dark"})), "Preference.string(field0: dark)"},
        UnionCase{textOf(Preference(Preference_StringList{{"note", "pem"}})),
                  "Preference.stringList(field0: [note, pem])"}));

} // namespace

} // namespace test_text_forms
