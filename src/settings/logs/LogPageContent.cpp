/*
 * Holds one view at a time in a layout without margins. An error is wrapped and passed through
 * setView() like any other view, so replacing and deleting happen in one place.
 */
#include "settings/logs/LogPageContent.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/PagePadding.h"

#include <QVBoxLayout>

LogPageContent::LogPageContent(QWidget *parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    setView(nullptr);
}

void LogPageContent::setView(QWidget *view) {
    if (_view) {
        // Hidden at once: the next view stands alone even before the old one goes.
        _view->hide();
        _layout->removeWidget(_view);
        // Deleted later rather than now, as the call may come from a signal of a widget inside the
        // old view.
        _view->deleteLater();
    }
    // An empty widget stands in for none, so _view is not null after construction.
    _view = view ? view : new QWidget;
    _layout->addWidget(_view, 1);
}

void LogPageContent::setError(std::exception_ptr failure, const QString &heading,
                              const QString &key) {
    auto *error = new AsyncSnapshotError(failure, heading);
    error->setObjectName(key);
    auto *padded = new QWidget;
    auto *column = new QVBoxLayout(padded);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PagePadding(error));
    // The stretch takes the remaining height and keeps the error at the top.
    column->addStretch(1);
    setView(padded);
}
