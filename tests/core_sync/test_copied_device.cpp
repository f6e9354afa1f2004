// A device's data folder copied to another computer (or restored from a
// backup) writes as the same device: at this device's own place on the
// server a record is taken as already pushed only if it is that record.

#include "SyncTest.h"

#include "sync/RemoteFetch.h"

namespace synctest::test_copied_device {
namespace {

class CopiedDevice : public SyncOver {};

TEST_P(CopiedDevice, ARecordOfTheCopyAtThisDevicesPlaceDoesNotPassForItsOwn) {
    Device copy(QStringLiteral(R"({"computerName":"desk A, copied"})"));
    copyA(copy);
    const Summary folder = a->folderFlagged(1);
    copy.create(copy.folderFlagged(1), QStringLiteral("From the copy"), QStringLiteral("c"));
    EXPECT_EQ(errorOf(copy.syncAll()), QString());

    // A's next record goes where the copy's stands: the sync says so, every
    // time, and A keeps what it wrote.
    const QUuid mine = a->create(folder, QStringLiteral("From A"), QStringLiteral("a"));
    EXPECT_EQ(errorOf(a->syncAll()), tvmcore::RemoteFetch::anotherComputerMessage());
    EXPECT_EQ(errorOf(a->syncAll()), tvmcore::RemoteFetch::anotherComputerMessage());
    EXPECT_TRUE(a->read(folder, mine));
}

INSTANTIATE_TEST_SUITE_P(Transports, CopiedDevice, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_copied_device
