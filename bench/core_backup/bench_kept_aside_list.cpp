// The list of the secrets a pairing kept aside, read back whole: 10,000 to
// 160,000 ids, half of them another device's. Its time grows as the list
// does (the complexity Google Benchmark fits is reported as O(N)); the
// target is under 0.5 s at 160,000 ids.

#include "backup/KeptAsideList.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

void BM_ReadKeptAsideList(benchmark::State &state) {
    using tvmcore::KeptAsideList;
    QTemporaryDir folder;
    std::vector<KeptAsideList::Entry> entries;
    const QString writer = QStringLiteral("0123456789abcdef0123456789abcdef");
    for (int64_t i = 0; i < state.range(0); ++i)
        entries.push_back({.id = QUuid::createUuid(), .writer = i % 2 ? writer : QString()});
    if (!KeptAsideList::write(folder.path(), entries)) {
        state.SkipWithError("the list could not be written");
        return;
    }
    for (auto _ : state) {
        const std::vector<KeptAsideList::Entry> read = KeptAsideList::read(folder.path());
        if (read.size() != entries.size())
            state.SkipWithError("the list read back differs");
        benchmark::DoNotOptimize(read.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadKeptAsideList)
    ->RangeMultiplier(4)
    ->Range(10'000, 160'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
