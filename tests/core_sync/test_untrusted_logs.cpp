// Logs nobody in the account trusts, written by anyone with write access to
// the account's folder on the server, cost nothing: they are read no further
// than their first record, held to a small size, and never keep this
// device's changes from going out.

#include "SyncTest.h"

#include "sync/RemoteLayout.h"
#include "sync/SyncRecord.h"

#include <QDir>
#include <QFile>

namespace synctest::test_untrusted_logs {
namespace {

class UntrustedLogs : public SyncOver {
protected:
    // A record of `bytes` bytes at `sequence` of a made-up device's log: a
    // well-formed head, then a hole (a sparse file, so nothing is written).
    void plant(const QString &deviceId, uint64_t sequence, qint64 bytes) {
        const QString log = server.filePath(tvmcore::RemoteLayout::log(a->address, deviceId));
        ASSERT_TRUE(QDir().mkpath(log));
        QFile file(log + QLatin1Char('/') + tvmcore::SyncRecord::sequenceName(sequence));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray head("TVMS");
        head.append(char(tvmcore::SyncRecord::kFormatVersion));
        head.append(char(0));
        head.append(QByteArray(16, '\0'));
        file.write(head);
        ASSERT_TRUE(file.resize(bytes));
    }
};

TEST_P(UntrustedLogs, TwoLargestRecordsOfAMadeUpLogKeepNothingFromBeingPushed) {
    makeB();
    const QString madeUp(32, QLatin1Char('0'));
    plant(madeUp, 1, tvmcore::SyncRecord::kMaxBytes);
    plant(madeUp, 2, tvmcore::SyncRecord::kMaxBytes);

    const Summary folder = a->folderFlagged(1);
    const QUuid note = a->create(folder, QStringLiteral("After the planting"), QStringLiteral("x"));
    EXPECT_EQ(errorOf(a->syncAll()), QString());
    EXPECT_EQ(errorOf(b->syncAll()), QString());
    EXPECT_TRUE(b->read(b->folderFlagged(1), note));
}

INSTANTIATE_TEST_SUITE_P(Transports, UntrustedLogs, everyTransport, TransportName());

} // namespace
} // namespace synctest::test_untrusted_logs
