#include "settings/logs/LogFileView.h"

#include "controls/FocusRing.h"

#include "controls/ErrorMessage.h"
#include "controls/PagePadding.h"
#include "settings/logs/LogFileStream.h"
#include "settings/logs/LogRowDelegate.h"

#include <QListView>
#include <QVBoxLayout>

LogFileView::LogFileView(const QString &logPath, QWidget *parent)
    : QWidget(parent), _stream(new LogFileStream(logPath, this)), _list(new QListView) {
    setObjectName(QStringLiteral("log-file"));
    _list->setObjectName(QStringLiteral("log-file:list"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setUniformItemSizes(true);
    // Laid out again at every width, rows as wide as the view.
    _list->setResizeMode(QListView::Adjust);
    // A long log is laid out a batch of rows per turn of the event loop, so
    // that new rows never hold up the window while the file is read.
    _list->setLayoutMode(QListView::Batched);
    _list->setBatchSize(2000);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setMouseTracking(true);
    _list->setItemDelegate(new LogRowDelegate(_list));
    _list->setModel(_stream);
    FocusRing::ringRows(_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_list);
    connect(_stream, &LogFileStream::finished, this, [this] {
        if (_stream->error())
            showError();
    });
}

void LogFileView::showError() {
    _list->hide();
    auto *error = new ErrorMessage(*_stream->error());
    error->setObjectName(QStringLiteral("log-file:error"));
    auto *padded = new PagePadding(error);
    layout()->addWidget(padded);
    static_cast<QVBoxLayout *>(layout())->addStretch(1);
}
