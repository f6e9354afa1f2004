// One secret inserted into a shown all-secrets list of 10,000 or 100,000
// rows, from the user model's sorted insertion to the painted window.
#include "model/user/AllSecretsList.h"
#include "vault/lists/DocumentsList.h"
#include "vault/lists/DocumentsListItemDelegate.h"

#include <QApplication>

#include <chrono>

#include <benchmark/benchmark.h>

namespace {

// The all-secrets rows, filled in their sorted order at once.
class FilledSet : public AllSecretsList {
public:
    using AllSecretsList::AllSecretsList;
    // Gives direct access to the row storage, so a large set can be filled without a sorted
    // insertion for each row. The caller has to append in sorted order, since nothing here sorts.
    Rows &shared() { return rows(); }
};

Document documentNamed(const QString &label, const QUuid &folder) {
    Document document;
    document.folderId = folder;
    document.secretId = QUuid::createUuid();
    document.meta.kind = SecretType::account;
    document.meta.label = label;
    document.meta.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
    return document;
}

void insertIntoShownRows(benchmark::State &state) {
    const QUuid folder = QUuid::createUuid();
    FilledSet set;
    const auto count = int(state.range(1));
    // Padding to six digits makes text order equal number order: "Secret 000009" comes before
    // "Secret 000010", while unpadded "Secret 10" would sort before "Secret 9".
    for (int i = 0; i < count; ++i)
        set.shared().append(std::make_shared<MemoryDocument>(
            documentNamed(QStringLiteral("Secret %1").arg(i, 6, 10, QLatin1Char('0')), folder)));
    DocumentsList::Options options;
    options.key = ListKey::allSecretsList;
    options.grid = state.range(0) != 0;
    // The second callback returns a reference to the set's own rows, so the list sees each change
    // without a copy. The set is declared earlier and so outlives the list.
    DocumentsList list(
        [](const QUuid &) -> std::optional<QString> { return QStringLiteral("Documents"); },
        [&set]() -> const DocumentsListModel::Rows & { return set.list(); }, options);
    list.resize(800, 900);
    list.show();
    QApplication::processEvents();

    int painted = 0;
    double sorting = 0;
    for (auto _ : state) {
        // Sorts first, so the new row is on screen and must be painted.
        const Document added = documentNamed(QStringLiteral("0 new secret"), folder);
        // Drops the paints caused by removing the previous pass's row, so that only those of this
        // insertion are counted.
        list.itemDelegate()->resetPaintCount();
        const auto start = std::chrono::steady_clock::now();
        // The set is changed first and returns the row's position, which the list's model is then
        // told; this step is also timed on its own.
        const int index = set.createDocument(added.secretId, added);
        sorting +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        list.documents()->addItem(index);
        QApplication::processEvents();
        painted += list.itemDelegate()->paintCount();

        state.PauseTiming();
        const auto removed = set.deleteDocument(added.secretId);
        // The result is used without a check because this pass has just created the document. Its
        // first part is the row position that the model needs.
        list.documents()->removeItem(removed->first);
        // Paints the removal while the clock is stopped, so the next pass starts from a settled
        // list of the original size.
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["sorted insert ms"] = benchmark::Counter(sorting / double(state.iterations()));
    state.counters["rows painted per insert"] =
        benchmark::Counter(double(painted) / double(state.iterations()));
}
// Gives four runs, each grid setting with each row count; range(0) is the grid flag and range(1)
// the number of rows.
BENCHMARK(insertIntoShownRows)
    ->ArgsProduct({{0, 1}, {10'000, 100'000}})
    ->ArgNames({"grid", "rows"})
    ->Unit(benchmark::kMillisecond);

} // namespace
