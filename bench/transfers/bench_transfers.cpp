// One progress event of a transfer among 1,000 rows of the transfers list,
// from the event to the painted window: only that row may repaint.
#include "controls/TransferRowDelegate.h"
#include "controls/TransfersModel.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/ListKeyRegistry.h"
#include "model/user/ProgressMessagesNotifier.h"

#include "controls/TransfersListView.h"
#include <QApplication>

#include <QListView>

#include <benchmark/benchmark.h>

namespace {

void progressEventAmongThousandRows(benchmark::State &state) {
    const auto english = lookupAppLocalizations(QStringLiteral("en"));
    ListKeyRegistry lists;
    ProgressMessagesNotifier transfers(lists);
    constexpr uint64_t rows = 1000;
    for (uint64_t id = 1; id <= rows; ++id)
        transfers.onFileTransferEvent(InflightNotification_TransferAdded{
            id, id, QStringLiteral("https://files.example"),
            QStringLiteral("report-%1.pdf").arg(id), TransferOperation_Download{}});
    TransfersModel model(transfers, [&english]() -> const AppLocalizations & { return *english; });
    TransfersListView view;
    TransferRowDelegate delegate;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(1200, 900);
    view.show();
    QApplication::processEvents();

    // The top row is on screen; the event moves it by one byte each time.
    const uint64_t request = rows;
    uint64_t done = 0;
    int painted = 0;
    for (auto _ : state) {
        done = (done + 1) % 1'000'000;
        transfers.onFileTransferEvent(
            InflightNotification_TransferUpdate{request, request, done, 1'000'000});
        delegate.resetPaintCount();
        QApplication::processEvents();
        painted += delegate.paintCount();
    }
    state.counters["rows painted per event"] =
        benchmark::Counter(double(painted) / double(state.iterations()));
}
BENCHMARK(progressEventAmongThousandRows)->Unit(benchmark::kMicrosecond);

} // namespace
