// Settling who belongs from a history of 1,000 devices, each brought in by
// the account's first device, with 10,000 revocations planted by a device
// still trusted (of made-up devices, of devices of the account with any cut)
// and a ring of devices revoking each other: the settlement every sync runs
// before it applies anything (target: well under a second).
#include "sync/MembershipHistory.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using tvmcore::MembershipHistory;

MembershipHistory plantedHistory(int devices, int revocations) {
    MembershipHistory history;
    const auto id = [](int n) {
        return QStringLiteral("device-%1").arg(n, 6, 10, QLatin1Char('0'));
    };
    history.trusted.insert(id(0));
    for (int n = 1; n < devices; ++n) {
        history.trusted.insert(id(n));
        history.introductions[id(n)] = {.introducer = id(0), .place = uint64_t(n)};
    }
    std::mt19937_64 random(7);
    const QString planter = id(devices - 1);
    for (int n = 0; n < revocations; ++n) {
        const bool madeUp = n % 4 != 0;
        const QString target =
            madeUp ? QStringLiteral("made-up-%1").arg(n) : id(int(random() % devices));
        history.revocations.push_back({.writer = planter,
                                       .sequence = uint64_t(n + 1),
                                       .target = target,
                                       .last = random() % 50});
    }
    // Ten pairs of devices revoking each other.
    for (int n = 1; n <= 20; n += 2)
        for (const auto &[writer, target] : {std::pair(n, n + 1), std::pair(n + 1, n)})
            history.revocations.push_back(
                {.writer = id(writer), .sequence = 10, .target = id(target), .last = 5});
    history.originKeys = QByteArray(16, 'k');
    return history;
}

void BM_SettlePlantedRevocations(benchmark::State &state) {
    const MembershipHistory history = plantedHistory(int(state.range(0)), int(state.range(1)));
    size_t cut = 0;
    for (auto _ : state) {
        const MembershipHistory::Settled settled = history.settle();
        cut = settled.cuts.size();
        benchmark::DoNotOptimize(cut);
    }
    state.counters["cut"] = double(cut);
}
BENCHMARK(BM_SettlePlantedRevocations)
    ->Args({1000, 10000})
    ->ArgNames({"devices", "revocations"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
