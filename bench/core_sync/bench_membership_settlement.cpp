// Settling who belongs from a history of many devices, each brought in by
// the account's first device, with thousands of revocations planted by
// devices still trusted: the settlement every sync runs before it applies
// anything (target: well under a second at 1,000 devices and 10,000
// revocations). The history is made in memory; nothing is read or synced.
// Each shape runs at 100 devices / 1,000 revocations and at ten times both,
// so that the growth shows:
//
//  - scattered: one device plants revocations of made-up devices (three in
//    four) and of devices of the account with any cut, beside ten pairs of
//    devices that revoke each other;
//  - pair: two devices (a stolen one and one it brought in) revoke each
//    other over and over, each cut before the other's revocations, so that
//    every planted revocation threatens every one of the other's;
//  - chain: each device revokes the next with cuts before the next's own
//    revocations, so that each step of the chain settles only once the step
//    before it has.
#include "sync/MembershipHistory.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using tvmcore::MembershipHistory;

QString deviceId(int n) {
    return QStringLiteral("device-%1").arg(n, 6, 10, QLatin1Char('0'));
}

// The account's first device and `devices - 1` more that it brought in.
MembershipHistory account(int devices) {
    MembershipHistory history;
    history.trusted.insert(deviceId(0));
    for (int n = 1; n < devices; ++n) {
        history.trusted.insert(deviceId(n));
        history.introductions[deviceId(n)] = {.introducer = deviceId(0), .place = uint64_t(n)};
    }
    history.originKeys = QByteArray(16, 'k');
    return history;
}

MembershipHistory scattered(int devices, int revocations) {
    MembershipHistory history = account(devices);
    std::mt19937_64 random(7);
    const QString planter = deviceId(devices - 1);
    for (int n = 0; n < revocations; ++n) {
        const bool madeUp = n % 4 != 0;
        const QString target =
            madeUp ? QStringLiteral("made-up-%1").arg(n) : deviceId(int(random() % devices));
        history.revocations.push_back({.writer = planter,
                                       .sequence = uint64_t(n + 1),
                                       .target = target,
                                       .last = random() % 50});
    }
    // Ten pairs of devices revoking each other.
    for (int n = 1; n <= 20; n += 2)
        for (const auto &[writer, target] : {std::pair(n, n + 1), std::pair(n + 1, n)})
            history.revocations.push_back({.writer = deviceId(writer),
                                           .sequence = 10,
                                           .target = deviceId(target),
                                           .last = 5});
    return history;
}

MembershipHistory pair(int devices, int revocations) {
    MembershipHistory history = account(devices);
    std::mt19937_64 random(7);
    const QString one = deviceId(devices - 2);
    const QString other = deviceId(devices - 1);
    // Both logs begin past the highest cut, so every cut lies before all of
    // the other's revocations.
    constexpr uint64_t firstPlace = 100;
    for (int n = 0; n < revocations; ++n) {
        const bool first = n % 2 == 0;
        history.revocations.push_back({.writer = first ? one : other,
                                       .sequence = firstPlace + uint64_t(n / 2),
                                       .target = first ? other : one,
                                       .last = random() % firstPlace});
    }
    return history;
}

MembershipHistory chain(int devices, int revocations) {
    MembershipHistory history = account(devices);
    std::mt19937_64 random(7);
    // Device k revokes device k + 1 from place 100 on, cut before 100.
    const int links = devices - 2;
    for (int n = 0; n < revocations; ++n) {
        const int writer = 1 + n % links;
        history.revocations.push_back({.writer = deviceId(writer),
                                       .sequence = 100 + uint64_t(n / links),
                                       .target = deviceId(writer + 1),
                                       .last = random() % 100});
    }
    return history;
}

template <MembershipHistory (*Make)(int, int)>
void settle(benchmark::State &state) {
    const MembershipHistory history = Make(int(state.range(0)), int(state.range(1)));
    size_t cut = 0;
    for (auto _ : state) {
        const MembershipHistory::Settled settled = history.settle();
        cut = settled.cuts.size();
        benchmark::DoNotOptimize(cut);
    }
    state.counters["cut"] = double(cut);
}

void sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Args({100, 1000})
        ->Args({1000, 10000})
        ->ArgNames({"devices", "revocations"})
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(settle<scattered>)->Name("BM_SettleScattered")->Apply(sizes);
BENCHMARK(settle<pair>)->Name("BM_SettlePair")->Apply(sizes);
BENCHMARK(settle<chain>)->Name("BM_SettleChain")->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
