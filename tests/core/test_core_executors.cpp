// The core's executors and registries on their own: strands keep order and
// exclusion, distinct strands overlap, references are counted exactly under
// contention, and buffers that are not the core's are left alone.
#include "account/CoreAccount.h"
#include "app/AppLog.h"
#include "crypto/WipedBytes.h"
#include "dispatch/StreamSink.h"
#include "exec/Strand.h"
#include "exec/StreamRunner.h"
#include "exec/WorkerPool.h"
#include "handles/BufferRegistry.h"
#include "handles/HandleRegistry.h"
#include "pairing/CorePairingAccept.h"
#include "runtime/HostLink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tvmcore::test_core_executors {
namespace {

using namespace std::chrono_literals;

TEST(Strand, RunsPostsInOrderAndNeverTwoAtOnce) {
    WorkerPool pool(4);
    auto strand = Strand::create(pool);
    constexpr int kPerThread = 200;
    std::mutex mutex;
    std::vector<std::pair<int, int>> seen; // (poster, sequence)
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::promise<void> done;
    std::atomic<int> remaining{4 * kPerThread};

    std::vector<std::thread> posters;
    for (int poster = 0; poster < 4; ++poster)
        posters.emplace_back([&, poster] {
            for (int i = 0; i < kPerThread; ++i)
                strand->post([&, poster, i] {
                    if (inside.fetch_add(1) != 0)
                        ++overlaps;
                    {
                        std::lock_guard lock(mutex);
                        seen.emplace_back(poster, i);
                    }
                    inside.fetch_sub(1);
                    if (remaining.fetch_sub(1) == 1)
                        done.set_value();
                });
        });
    for (auto &t : posters)
        t.join();
    ASSERT_EQ(done.get_future().wait_for(20s), std::future_status::ready);
    EXPECT_EQ(overlaps.load(), 0);
    std::vector<int> next(4, 0);
    for (const auto &[poster, i] : seen)
        EXPECT_EQ(i, next[poster]++) << "poster " << poster << " out of order";
}

TEST(Strand, DistinctStrandsRunSideBySide) {
    WorkerPool pool(2);
    auto first = Strand::create(pool);
    auto second = Strand::create(pool);
    std::promise<void> firstStarted, secondStarted;
    std::promise<bool> firstSawSecond;
    first->post([&] {
        firstStarted.set_value();
        firstSawSecond.set_value(secondStarted.get_future().wait_for(20s) ==
                                 std::future_status::ready);
    });
    firstStarted.get_future().wait();
    second->post([&] { secondStarted.set_value(); });
    EXPECT_TRUE(firstSawSecond.get_future().get());
}

TEST(WorkerPool, RefusesTasksOnceStoppedAndDropsQueuedOnes) {
    auto pool = std::make_unique<WorkerPool>(1);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> started;
    pool->post([&] {
        started.set_value();
        gate.wait();
    });
    started.get_future().wait();
    auto dropped = std::make_shared<int>(0);
    std::weak_ptr<int> watch = dropped;
    pool->post([dropped] { *dropped = 1; });
    dropped.reset();
    std::thread stopper([&] { pool->stop(); });
    release.set_value();
    stopper.join();
    EXPECT_TRUE(watch.expired()) << "the queued task was destroyed, not kept";
    EXPECT_FALSE(pool->post([] {}));
}

TEST(WipedBytes, ABufferStillSharedIsNeverWipedUnderItsOtherHolder) {
    // Arguments are wiped when a call is done; a handler that kept a copy
    // must still read what it kept.
    QByteArray kept;
    {
        const WipedBytes arguments(QByteArray("hunter2 hunter2"));
        kept = arguments.bytes();
    }
    EXPECT_EQ(kept, QByteArray("hunter2 hunter2"));
    WipedBytes::wipe(kept);
    EXPECT_TRUE(kept.isEmpty());
}

TEST(Executors, ATaskThatThrowsIsLoggedAndNothingStops) {
    QTemporaryDir logs;
    AppLog log;
    ASSERT_TRUE(log.open(logs.path()));
    const HostLink host; // posts nowhere
    WorkerPool pool(1, &log);
    auto strand = Strand::create(pool);
    StreamRunner streams(&log);

    strand->post([] { throw std::runtime_error("strand task"); });
    pool.post([] { throw 7; });
    std::promise<void> streamDone;
    ASSERT_TRUE(streams.start(std::make_shared<StreamSink>(host, 1, 1), [&] {
        streamDone.set_value();
        throw std::logic_error("stream body");
    }));
    // The strand and the pool's one thread still run what comes next.
    std::promise<void> after;
    strand->post([&] { after.set_value(); });
    EXPECT_EQ(after.get_future().wait_for(20s), std::future_status::ready);
    std::promise<void> pooled;
    pool.post([&] { pooled.set_value(); });
    EXPECT_EQ(pooled.get_future().wait_for(20s), std::future_status::ready);
    streamDone.get_future().wait();
    streams.stop();

    const QString lines = log.tail(20).join(QLatin1Char('\n'));
    for (const char *where : {"strand", "worker", "stream"})
        EXPECT_TRUE(lines.contains(QStringLiteral("\"where\":\"%1\"").arg(QLatin1String(where))))
            << where << ": " << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("strand task")));
}

TEST(HandleRegistry, CountsReferencesPerTypeAndDropsTheObjectAtZero) {
    WorkerPool pool(1);
    HandleRegistry registry;
    auto account = std::make_shared<CoreAccount>(pool);
    std::weak_ptr<CoreAccount> watch = account;
    void *pointer = registry.adopt(account);
    account.reset();
    EXPECT_EQ(registry.references(pointer), 1);

    EXPECT_TRUE(registry.retain(pointer, HandleType::AccountUser));
    EXPECT_FALSE(registry.retain(pointer, HandleType::Application));
    EXPECT_FALSE(registry.release(pointer, HandleType::PairingAccept));
    EXPECT_EQ(registry.references(pointer), 2);
    EXPECT_EQ(registry.find(pointer, HandleType::Application), nullptr);

    // A running call keeps the object alive past its last release.
    std::shared_ptr<HandleObject> running = registry.find(pointer, HandleType::AccountUser);
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(registry.release(pointer, HandleType::AccountUser));
    EXPECT_TRUE(registry.release(pointer, HandleType::AccountUser));
    EXPECT_EQ(registry.references(pointer), -1);
    EXPECT_EQ(registry.find(pointer, HandleType::AccountUser), nullptr);
    EXPECT_FALSE(watch.expired());
    running.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(registry.release(pointer, HandleType::AccountUser));
}

TEST(HandleRegistry, CountsStayExactUnderContention) {
    HandleRegistry registry;
    void *pointer = registry.adopt(std::make_shared<CorePairingAccept>());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                registry.retain(pointer, HandleType::PairingAccept);
                registry.release(pointer, HandleType::PairingAccept);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(registry.references(pointer), 1);
}

TEST(BufferRegistry, KnowsItsOwnBuffersAndTheirCapacity) {
    BufferRegistry buffers;
    uint8_t *buffer = buffers.allocate(8);
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, "abcdefgh", 8);
    buffer = buffers.resize(buffer, 64);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::memcmp(buffer, "abcdefgh", 8), 0) << "growth keeps the bytes";

    const auto taken = buffers.take(buffer, 8);
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, QByteArray("abcdefgh"));
    EXPECT_EQ(buffers.liveCount(), 0u);

    // A length past the capacity: nothing is read, the buffer is freed.
    EXPECT_FALSE(buffers.take(buffers.allocate(8), 9));
    EXPECT_EQ(buffers.liveCount(), 0u);

    uint8_t foreign[8] = {};
    EXPECT_FALSE(buffers.take(foreign, 4));
    EXPECT_EQ(buffers.resize(foreign, 16), nullptr);
    EXPECT_FALSE(buffers.free(foreign));
    EXPECT_EQ(buffers.allocate(-1), nullptr);
}

// What the registry's memory held when it went back: one entry per release.
std::vector<QByteArray> g_released;
void recordAndFree(uint8_t *buffer, size_t bytes) {
    g_released.emplace_back(reinterpret_cast<const char *>(buffer), qsizetype(bytes));
    std::free(buffer);
}

TEST(BufferRegistry, EveryBufferIsWipedBeforeItsMemoryGoesBack) {
    g_released.clear();
    {
        BufferRegistry buffers(&recordAndFree);
        const auto fill = [&](int32_t capacity) {
            uint8_t *buffer = buffers.allocate(capacity);
            std::memset(buffer, 'p', size_t(capacity));
            return buffer;
        };
        uint8_t *grown = buffers.resize(fill(8), 32); // the old 8 bytes go back
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(std::memcmp(grown, "pppppppp", 8), 0);
        ASSERT_TRUE(buffers.take(grown, 8));
        EXPECT_TRUE(buffers.free(fill(16)));
        EXPECT_FALSE(buffers.take(fill(4), 5)); // refused, yet released
        fill(12);                               // never handed back: released with the registry
    }
    ASSERT_EQ(g_released.size(), 5u);
    for (const QByteArray &released : g_released)
        EXPECT_EQ(released, QByteArray(released.size(), '\0'));
    EXPECT_EQ(g_released[0].size(), 8);
    EXPECT_EQ(g_released.back().size(), 12);
}

} // namespace
} // namespace tvmcore::test_core_executors
