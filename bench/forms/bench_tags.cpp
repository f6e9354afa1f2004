// Filtering the account's tag names on a keystroke of the tags cell.
#include "controls/FixedAutoComplete.h"

#include <QLineEdit>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QStringList tagNames(int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Project-%1-%2")
                     .arg(i)
                     .arg(i % 2 ? QStringLiteral("Work") : QStringLiteral("home"));
    return names;
}

// The match itself over 5,000 names.
void BM_MatchTagNames(benchmark::State &state) {
    const QStringList names = tagNames(5000);
    const QStringList folded = FixedAutoComplete::folded(names);
    for (auto _ : state) {
        QStringList found = FixedAutoComplete::matching(names, folded, QStringLiteral("wo"));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MatchTagNames)->Unit(benchmark::kMicrosecond);

// A keystroke in the field: match, refill the list model, place the list.
void BM_KeystrokeOverTagNames(benchmark::State &state) {
    QLineEdit field;
    FixedAutoComplete complete(&field, tagNames(5000), {}, {});
    field.show();
    bool flip = false;
    for (auto _ : state) {
        field.setText(flip ? QStringLiteral("wor") : QStringLiteral("wo"));
        flip = !flip;
    }
}
BENCHMARK(BM_KeystrokeOverTagNames)->Unit(benchmark::kMicrosecond);

} // namespace
