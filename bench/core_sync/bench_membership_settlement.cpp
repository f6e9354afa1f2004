// Settling who belongs from a history of many devices, each brought in by
// the account's first device, with thousands of revocations planted by
// devices still trusted: the settlement every sync runs before it applies
// anything (target: well under a second at 1,000 devices and 10,000
// revocations). The history is made in memory; nothing is read or synced.
// Each shape runs at 100 devices / 1,000 revocations and at ten times both,
// so that the growth shows:
//
//  - scattered: one device plants revocations of made-up devices (three in
//    four) and of devices of the account, each having seen all of the first
//    device's log, beside ten pairs of devices that revoke each other
//    without having seen each other's revocation;
//  - pair: two devices (a stolen one and one it brought in) revoke each
//    other over and over, each revocation having seen the other's log only
//    up to before its revocations, so that all of them are concurrent;
//  - chain: each device revokes the next, having seen the next's log up to
//    before its own revocations, so that each step of the chain settles
//    only once the step before it has.
#include "sync/MembershipSettlement.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

using tvmcore::MembershipSettlement;
using Kind = MembershipSettlement::Kind;

QString deviceId(int n) {
    return QStringLiteral("device-%1").arg(n, 6, 10, QLatin1Char('0'));
}

QByteArray hashOf(const QString &device, uint64_t sequence) {
    return device.toLatin1() + ':' + QByteArray::number(sequence);
}

// Logs written one event at a time, each record chained to the one before.
class Writer {
public:
    explicit Writer(int devices) {
        _history.origin = deviceId(0);
        _history.originKeys = QByteArray(16, 'k');
        // The first device brings in every other one; each log begins with
        // its introduction.
        for (int n = 1; n < devices; ++n) {
            MembershipSettlement::Event trusted;
            trusted.kind = Kind::Trusted;
            trusted.device = deviceId(n);
            append(deviceId(0), std::move(trusted));
        }
        for (int n = 1; n < devices; ++n) {
            MembershipSettlement::Event introduced;
            introduced.kind = Kind::Introduced;
            introduced.device = deviceId(0);
            introduced.introducedAt = place(deviceId(0), uint64_t(n));
            append(deviceId(n), std::move(introduced));
        }
    }

    MembershipSettlement::Place place(const QString &device, uint64_t sequence) const {
        return {.sequence = sequence, .hash = hashOf(device, sequence)};
    }
    uint64_t length(const QString &device) { return _logs[device].hashes.size(); }

    // `writer` revokes `target`, having seen `seen` of other logs.
    void revoke(const QString &writer, const QString &target,
                const std::map<QString, uint64_t> &seen) {
        MembershipSettlement::Event revoked;
        revoked.kind = Kind::Revoked;
        revoked.device = target;
        for (const auto &[device, sequence] : seen)
            if (sequence > 0)
                revoked.heads.emplace(device, place(device, sequence));
        append(writer, std::move(revoked));
    }

    MembershipSettlement::History history() const {
        MembershipSettlement::History history = _history;
        for (const auto &[device, log] : _logs)
            history.logs.push_back(log);
        return history;
    }

private:
    void append(const QString &device, MembershipSettlement::Event event) {
        MembershipSettlement::Log &log = _logs[device];
        log.device = device;
        event.sequence = log.hashes.size() + 1;
        event.hash = hashOf(device, event.sequence);
        event.prev = event.sequence == 1 ? QByteArray() : log.hashes.back();
        log.hashes.push_back(event.hash);
        log.events.push_back(std::move(event));
    }

    MembershipSettlement::History _history;
    std::map<QString, MembershipSettlement::Log> _logs;
};

MembershipSettlement::History scattered(int devices, int revocations) {
    Writer writer(devices);
    std::mt19937_64 random(7);
    const QString planter = deviceId(devices - 1);
    const std::map<QString, uint64_t> seenFirst{{deviceId(0), writer.length(deviceId(0))}};
    for (int n = 0; n < revocations; ++n) {
        const bool madeUp = n % 4 != 0;
        const QString target = madeUp ? QStringLiteral("made-up-%1").arg(n)
                                      : deviceId(1 + int(random() % uint64_t(devices - 2)));
        writer.revoke(planter, target, seenFirst);
    }
    // Ten pairs of devices revoking each other, neither having seen the
    // other's revocation.
    for (int n = 1; n <= 20; n += 2) {
        const std::map<QString, uint64_t> seen{{deviceId(n), 1}, {deviceId(n + 1), 1}};
        writer.revoke(deviceId(n), deviceId(n + 1), seen);
        writer.revoke(deviceId(n + 1), deviceId(n), seen);
    }
    return writer.history();
}

MembershipSettlement::History pair(int devices, int revocations) {
    Writer writer(devices);
    const QString one = deviceId(devices - 2);
    const QString other = deviceId(devices - 1);
    for (int n = 0; n < revocations; ++n) {
        const bool first = n % 2 == 0;
        writer.revoke(first ? one : other, first ? other : one,
                      {{first ? other : one, 1}, {deviceId(0), 1}});
    }
    return writer.history();
}

MembershipSettlement::History chain(int devices, int revocations) {
    Writer writer(devices);
    // Device k revokes device k + 1, having seen its introduction only.
    const int links = devices - 2;
    for (int n = 0; n < revocations; ++n) {
        const int from = 1 + n % links;
        writer.revoke(deviceId(from), deviceId(from + 1), {{deviceId(from + 1), 1}});
    }
    return writer.history();
}

template <MembershipSettlement::History (*Make)(int, int)> void settle(benchmark::State &state) {
    const MembershipSettlement::History history = Make(int(state.range(0)), int(state.range(1)));
    size_t revoked = 0;
    for (auto _ : state) {
        const MembershipSettlement::Settled settled = MembershipSettlement::settle(history);
        revoked = settled.revoked.size();
        benchmark::DoNotOptimize(revoked);
    }
    state.counters["revoked"] = double(revoked);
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
