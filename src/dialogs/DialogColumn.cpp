#include "dialogs/DialogColumn.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace {
constexpr int tallestColumn = 480;

// As tall as the column needs, up to the tallest a dialog's body gets.
void fitHeight(QScrollArea *scroll, QWidget *column) {
    const int width = scroll->minimumWidth();
    const int wanted = column->heightForWidth(width) > 0 ? column->heightForWidth(width)
                                                         : column->sizeHint().height();
    scroll->setMinimumHeight(qMin(wanted, tallestColumn));
}

// Follows a column whose content changes after the dialog shows (a step of
// a flow replacing the one before), so that the dialog grows with it.
class ColumnFollower : public QObject {
public:
    ColumnFollower(QScrollArea *scroll, QWidget *column) : QObject(scroll), _scroll(scroll) {
        column->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::LayoutRequest && _scroll)
            fitHeight(_scroll, static_cast<QWidget *>(watched));
        return false;
    }

private:
    QPointer<QScrollArea> _scroll;
};
} // namespace

QWidget *DialogColumn::scrolled(QWidget *column, int minWidth, int maxWidth) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dialog:body"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    column->setMaximumWidth(maxWidth);
    scroll->setMinimumWidth(qBound(minWidth, column->sizeHint().width(), maxWidth));
    scroll->setMaximumWidth(maxWidth);
    fitHeight(scroll, column);
    new ColumnFollower(scroll, column);
    return scroll;
}
