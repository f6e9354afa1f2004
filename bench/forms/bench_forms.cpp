// How long a read-only form of 60 text cells takes to build and lay out, and
// what one keystroke costs in a form of 60 editable cells (and how many other
// cells it makes lay out again: it should be none).
#include "forms/FormKey.h"
#include "forms/FormWidget.h"
#include "forms/TextFormCell.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// Times forms of 60 text cells in two ways: building and laying out a read-only form from nothing,
// and typing into one cell of an editable form that is already shown. Both use ManyCells, which
// fills itself in its constructor. The typing benchmark also puts a LayoutCounter on the cells as
// an event filter, to see whether a key in one cell disturbs the others.
constexpr int cellCount = 60;

class ManyCells : public FormWidget<int> {
public:
    ManyCells(FormKey *key, bool readOnly)
        : FormWidget(options(key, readOnly), std::nullopt,
                     [](int) -> QCoro::Task<std::optional<bool>> { co_return true; }) {
        for (int i = 0; i < cellCount; ++i) {
            TextFormCell::TextOptions cell;
            cell.name = QStringLiteral("field%1").arg(i);
            cell.fieldKey = cell.name;
            cell.formKey = key;
            cell.label = QStringLiteral("Field %1").arg(i);
            cell.initialValue = QStringLiteral("value of field number %1").arg(i);
            cell.readOnly = readOnly;
            cell.cellDecoration.first = i == 0;
            cell.cellDecoration.last = i == cellCount - 1;
            // The widget that holds the layout becomes the cell's parent and deletes it with the
            // form, so the bare new needs no matching delete.
            cellsLayout()->addWidget(new TextFormCell(cell));
        }
    }

private:
    // Static because it is called in the argument list of the base constructor, before any part of
    // this object exists.
    static Options options(FormKey *key, bool readOnly) {
        Options o;
        o.formKey = key;
        o.readOnly = readOnly;
        return o;
    }
    QCoro::Task<int> getFormDataType(FormData) override { co_return 0; }
};

// Counts the layouts of every cell but one.
class LayoutCounter : public QObject {
public:
    QObject *except = nullptr;
    int count = 0;

protected:
    // Returning false passes the event on, so the cells behave as if unwatched. It counts events:
    // a cell that gets both a resize and a layout request adds two.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != except &&
            (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
            ++count;
        return false;
    }
};

void BM_BuildReadOnlyForm(benchmark::State &state) {
    FormKey key;
    for (auto _ : state) {
        ManyCells form(&key, true);
        form.resize(800, 600);
        // The form is never shown, so its layout would not run by itself; this call forces it
        // within the timed pass.
        form.layout()->activate();
        benchmark::DoNotOptimize(form.sizeHint());
    }
}
BENCHMARK(BM_BuildReadOnlyForm)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State &state) {
    FormKey key;
    ManyCells form(&key, false);
    form.resize(800, 4000);
    form.show();
    QApplication::processEvents();
    const QList<TextFormCell *> cells = form.findChildren<TextFormCell *>();
    TextFormCell *typed = cells.at(cellCount / 2);
    LayoutCounter counter;
    counter.except = typed;
    for (TextFormCell *cell : cells)
        cell->installEventFilter(&counter);
    typed->lineField()->setFocus();
    for (auto _ : state) {
        QTest::keyClick(typed->lineField(), Qt::Key_A);
        QApplication::processEvents();
    }
    // The sum over all passes, not a value per key. The filter went in after the first layout, so
    // showing the form adds nothing.
    state.counters["other_cells_laid_out"] = counter.count;
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

} // namespace
