// The drawer's own work for an account of 10,000 documents in 50 folders
// with 500 tags: taking a new document count into its model, and repainting
// the visible entries.
#include "UserTestSupport.h"

#include "shell/DrawerDelegate.h"
#include "shell/DrawerModel.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Builds a large account and times two things on it: how the drawer model takes in a changed
// document count, and how long the list view takes to draw itself into an image. Each benchmark
// creates its own Account, hands the count to the user, and gives the model that same user to work
// from. Drawing into an image makes the repaint a direct call that does not wait for the window
// system.
constexpr int folderCount = 50;
constexpr int tagCount = 500;
constexpr int documentCount = 10000;

struct Account {
    usertest::UserFixture fixture;
    std::unique_ptr<User> user;
    DocumentCount count;

    Account() {
        QList<Summary> folders = usertest::UserFixture::standardFolders();
        for (int i = 0; i < folderCount; ++i)
            folders.append(Summary{0, QUuid::createUuid(), QStringLiteral("Folder %1").arg(i)});
        user = fixture.make(folders);
        // The total is split over the standard folders and the added ones together, and the
        // division rounds down: 55 folders would get 10,000 / 55 = 181 each, 9,955 in sum.
        for (const Summary &folder : folders)
            count.vaults.push_back(VaultCount{folder.id, documentCount / quint64(folders.size())});
        // Each of the 15 kinds gets 10,000 / 15 = 666, so the kinds add up to 9,990 and not to
        // documentCount.
        for (uint8_t kind = 1; kind <= 15; ++kind)
            count.kinds.push_back(KindCount{kind, documentCount / 15});
        for (int i = 0; i < tagCount; ++i)
            count.tags.push_back(TagCount{QStringLiteral("tag %1").arg(i, 3, 10, QLatin1Char('0')),
                                          quint64(documentCount / tagCount)});
        count.favorites = 250;
    }
};

void newDocumentCount(benchmark::State &state) {
    Account account;
    DrawerModel model(*account.user, *account.fixture.english);
    if (state.range(0))
        model.toggleSection(DrawerRow::Section::tags);
    quint64 n = 0;
    for (auto _ : state) {
        // Counting up gives each pass a value different from the one before, so no pass hands over
        // an unchanged count.
        account.count.favorites = ++n;
        account.user->setDocumentCount(account.count);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(newDocumentCount)->Arg(0)->Arg(1)->ArgName("tagsOpen")->Unit(benchmark::kMicrosecond);

void repaintVisibleDrawer(benchmark::State &state) {
    Account account;
    account.user->setDocumentCount(account.count);
    DrawerModel model(*account.user, *account.fixture.english);
    model.toggleSection(DrawerRow::Section::tags);
    DrawerDelegate delegate;
    // The view owns neither its model nor its delegate, so both are declared before it and outlive
    // it.
    QListView list;
    list.setModel(&model);
    list.setItemDelegate(&delegate);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.resize(304, 800);
    list.show();
    QApplication::processEvents();
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        list.render(&painter);
    }
}
BENCHMARK(repaintVisibleDrawer)->Unit(benchmark::kMicrosecond);

} // namespace
