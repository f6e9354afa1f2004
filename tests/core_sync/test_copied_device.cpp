// A device's data folder copied to another computer (or restored from a
// backup) writes as the same device: at this device's own place on the
// server a record is taken as already pushed only if it is that record, and
// a device that meets another record of its own there counts itself revoked
// and publishes both.

#include "SyncTest.h"

#include "ffi/api/types/AccountData.h"
#include "sync/SyncEngine.h"

#include <set>

namespace synctest::test_copied_device {
namespace {

class CopiedDevice : public SyncOver {};

TEST_P(CopiedDevice, ARecordOfTheCopyAtThisDevicesPlaceDoesNotPassForItsOwn) {
    Device copy(QStringLiteral(R"({"computerName":"desk A, copied"})"));
    copyA(copy);
    const QString idA = a->answer<AccountData>(88).deviceId;
    const Summary folder = a->folderFlagged(1);
    copy.create(copy.folderFlagged(1), QStringLiteral("From the copy"), QStringLiteral("c"));
    EXPECT_EQ(errorOf(copy.syncAll()), QString());
    const QStringList copyWrote = serverFiles();

    // A's next record goes where the copy's stands: A counts itself revoked
    // for its key used on two computers (its own key among its revokers),
    // every time, writes over nothing and keeps what it wrote.
    const QUuid mine = a->create(folder, QStringLiteral("From A"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), tvmcore::SyncEngine::revokedMessage());
    EXPECT_EQ(errorOf(a->syncAll()), tvmcore::SyncEngine::revokedMessage());
    // Its log as the copy left it; beside it only the proof of the two
    // records, for the other devices.
    QStringList logs = serverFiles();
    logs.removeIf([](const QString &path) { return path.contains(QStringLiteral("/forks/")); });
    EXPECT_EQ(logs, copyWrote);
    EXPECT_EQ(serverFiles().size(), copyWrote.size() + 1);
    EXPECT_TRUE(a->read(folder, mine));
    std::set<QString> revokers;
    for (const TrustedDevice &revoker : a->answer<std::vector<TrustedDevice>>(141))
        revokers.insert(revoker.publicId);
    EXPECT_EQ(revokers, std::set<QString>{idA});
}

INSTANTIATE_TEST_SUITE_P(Transports, CopiedDevice, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_copied_device
