// Two devices changing one secret without having seen each other's change:
// nothing either made is lost, and each device says so.

#include "SyncTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "ffi/api/types/Document.h"
#include "ffi/api/types/SyncConflict.h"

#include <tuple>

namespace synctest::test_sync_conflicts {
namespace {

// Which device changes the secret first (the other's change is the later).
enum class First { A, B };

class Conflicts : public SyncTest,
                  public ::testing::WithParamInterface<std::tuple<Transport, First>> {
protected:
    void SetUp() override {
        transport = std::get<0>(GetParam());
        SyncTest::SetUp();
    }

    // The devices in the order they change the secret.
    std::pair<Device *, Device *> order() {
        return std::get<1>(GetParam()) == First::A ? std::pair(a.get(), b.get())
                                                   : std::pair(b.get(), a.get());
    }

    // Every conflict a device was told of, from each sync result it had.
    void note(Device *device, const SyncResult &result) {
        for (const RemoteResult &remote : result.remotes) {
            const auto *ok = remote.result.as<RemoteResultValue_Ok>();
            ASSERT_TRUE(ok) << errorOf(result).toStdString();
            if (ok->outcome())
                for (const SyncConflict &conflict : ok->outcome()->conflicts)
                    told[device].push_back(conflict);
        }
    }

    std::map<Device *, std::vector<SyncConflict>> told;
};

QString labelOf(Device &device, const Summary &folder, const QUuid &id) {
    const std::optional<SecretData> data = device.read(folder, id);
    return data ? data->meta.label : QString();
}

// The secret's label in the folder as it was at `commit`.
QString labelAt(Device &device, const Summary &folder, const QString &commit, const QUuid &id) {
    const auto documents = device.answer<std::vector<Document>>(100, [&](WireWriter &w) {
        tvm::wire::write(w, folder);
        w.writeText(commit);
    });
    device.call(54);
    for (const Document &document : documents)
        if (document.secretId == id)
            return document.meta.label;
    return {};
}

TEST_P(Conflicts, TwoEditsMadeApartKeepTheOtherVersionOnBothAndTellBoth) {
    makeB();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid id = a->create(folder, QStringLiteral("Shared"), QStringLiteral("first"));
    b->syncAll();

    // Each change syncs at once, but the second is made before its device
    // has heard of the first.
    const auto [first, second] = order();
    const QString fromFirst = QStringLiteral("Edited first");
    const QString fromSecond = QStringLiteral("Edited second");
    note(first, first->update(folder, id, fromFirst, QStringLiteral("1")).syncResult);
    note(second, second->update(folder, id, fromSecond, QStringLiteral("2")).syncResult);
    note(first, first->syncAll());
    note(second, second->syncAll());

    // One version stands on both; each device names the secret once and
    // keeps the other version where it can be opened.
    const QString shown = labelOf(*a, folder, id);
    ASSERT_TRUE(shown == fromFirst || shown == fromSecond) << shown.toStdString();
    EXPECT_EQ(labelOf(*b, folder, id), shown);
    const QString other = shown == fromFirst ? fromSecond : fromFirst;
    for (Device *device : {a.get(), b.get()}) {
        SCOPED_TRACE(device == a.get() ? "A" : "B");
        ASSERT_EQ(told[device].size(), 1u);
        const SyncConflict &conflict = told[device].front();
        EXPECT_EQ(conflict.secretId, id);
        EXPECT_EQ(conflict.folderId, folder.id);
        EXPECT_EQ(conflict.kind, SyncConflictKind::concurrentEdit);
        EXPECT_EQ(labelAt(*device, folder, conflict.commit, id), other);
        EXPECT_FALSE(conflict.deviceId.isEmpty());
    }
    EXPECT_NE(told[a.get()].front().deviceId, told[b.get()].front().deviceId);

    // Edits made after seeing each other meet nothing.
    note(a.get(), a->update(folder, id, QStringLiteral("Settled"), QStringLiteral("3")).syncResult);
    note(b.get(), b->syncAll());
    EXPECT_EQ(labelOf(*b, folder, id), QStringLiteral("Settled"));
    EXPECT_EQ(told[a.get()].size(), 1u);
    EXPECT_EQ(told[b.get()].size(), 1u);
}

TEST_P(Conflicts, AnEditUndoesADeletionMadeWithoutItAndBothAreTold) {
    makeB();
    const Summary folder = a->folderFlagged(FolderFlags::Default);
    const QUuid id = a->create(folder, QStringLiteral("Kept"), QStringLiteral("first"));
    b->syncAll();

    // A deletes, B edits, in either order, neither having seen the other.
    if (std::get<1>(GetParam()) == First::A) {
        note(a.get(), a->remove(folder, id).syncResult);
        note(b.get(),
             b->update(folder, id, QStringLiteral("Edited"), QStringLiteral("2")).syncResult);
    } else {
        note(b.get(),
             b->update(folder, id, QStringLiteral("Edited"), QStringLiteral("2")).syncResult);
        note(a.get(), a->remove(folder, id).syncResult);
    }
    note(a.get(), a->syncAll());
    note(b.get(), b->syncAll());

    for (Device *device : {a.get(), b.get()}) {
        SCOPED_TRACE(device == a.get() ? "A" : "B");
        EXPECT_EQ(labelOf(*device, folder, id), QStringLiteral("Edited"));
        EXPECT_EQ(device->countIn(folder.id), 1u);
        ASSERT_EQ(told[device].size(), 1u);
        EXPECT_EQ(told[device].front().secretId, id);
        EXPECT_EQ(told[device].front().kind, SyncConflictKind::deleteUndone);
    }

    // A deletion made after seeing the edit deletes.
    note(a.get(), a->remove(folder, id).syncResult);
    note(b.get(), b->syncAll());
    EXPECT_FALSE(b->read(folder, id));
    EXPECT_EQ(told[a.get()].size(), 1u);
    EXPECT_EQ(told[b.get()].size(), 1u);
}

std::string conflictName(const ::testing::TestParamInfo<std::tuple<Transport, First>> &info) {
    return transportName(std::get<0>(info.param)) +
           (std::get<1>(info.param) == First::A ? "AFirst" : "BFirst");
}

INSTANTIATE_TEST_SUITE_P(Transports, Conflicts,
                         ::testing::Combine(everyTransport, ::testing::Values(First::A, First::B)),
                         conflictName);

} // namespace
} // namespace synctest::test_sync_conflicts
