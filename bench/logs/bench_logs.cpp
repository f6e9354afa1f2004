// A 20 MB application log of 100,000 lines, from opening the file to the last
// row in the list on screen, with the longest time the window's event loop
// was held up by the reading in between.
#include "settings/logs/LogFileStream.h"
#include "settings/logs/LogFileView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int lineCount = 100'000;
constexpr int lineBytes = 200;

// Lines of the core library's shape, each padded to lineBytes with its line break.
QByteArray logText() {
    const QByteArray levels[] = {"INFO", "DEBUG", "WARN", "ERROR", "TRACE"};
    QByteArray text;
    text.reserve(qsizetype(lineCount) * lineBytes);
    for (int i = 0; i < lineCount; ++i) {
        QByteArray line = R"({"timestamp":"2024-03-05T14:07:09.123456Z","level":")" +
                          levels[i % 5] + R"(","target":"tvm_core::sync","fields":{"folder":")" +
                          QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
                          R"(","changes":)" + QByteArray::number(i % 97) +
                          R"(,"message":"synchronised )";
        const qsizetype pad = lineBytes - line.size() - 4; // `"}}` and the line break
        line += QByteArray(std::max<qsizetype>(pad, 0), 'x') + "\"}}\n";
        text += line;
    }
    return text;
}

void readTwentyMegabyteLog(benchmark::State &state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("app.log"));
    const QString warmPath = folder.filePath(QStringLiteral("warm.log"));
    {
        const QByteArray text = logText();
        QFile file(path);
        QFile warmFile(warmPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 ||
            !warmFile.open(QIODevice::WriteOnly) ||
            warmFile.write(text.left(100 * lineBytes)) < 0) {
            state.SkipWithError("cannot write the log");
            return;
        }
    }
    const double megabytes = double(QFile(path).size()) / 1e6;
    // The first rows painted in the process load the fonts, glyphs and
    // style once: a cost of the application's start, not of reading a log,
    // so a short log is shown and painted before the clock starts.
    {
        QWidget window;
        window.resize(1200, 800);
        auto *warm = new LogFileView(warmPath, &window);
        warm->resize(1200, 800);
        window.show();
        while (!warm->stream()->isFinished())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        window.repaint();
    }
    qint64 longestGap = 0;
    int rows = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(1200, 800);
        auto *view = new LogFileView(path, &window);
        view->resize(1200, 800);
        // Argument 1: the list on screen; 0: the reading alone, without a view.
        if (state.range(0) == 0)
            view->list()->setModel(nullptr);
        window.show();

        // A timer that fires on every free turn of the event loop: the gaps
        // between its ticks are how long the reading held the loop.
        QElapsedTimer sinceTick;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        sinceTick.start();
        probe.start();
        while (!view->stream()->isFinished())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents(); // the last rows painted
        probe.stop();
        rows = view->stream()->rowCount();
        if (view->stream()->error())
            state.SkipWithError("the log did not read");
    }
    state.counters["MB"] = megabytes;
    state.counters["rows"] = rows;
    state.counters["longest event-loop hold ms"] = double(longestGap) / 1e6;
}
BENCHMARK(readTwentyMegabyteLog)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
