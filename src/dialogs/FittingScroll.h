#pragma once

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

// The scrolled body of a dialog that asks for the room its content needs at
// a preferred width, so that the dialog grows to fit the content and scrolls
// only where the window is too small. Content that changes after it shows
// (a step replacing another, a notice for another choice, a check loaded
// after a moment) asks again.
class FittingScroll : public QScrollArea {
public:
    static constexpr int preferredWidth = 480;

    explicit FittingScroll(QWidget *content, QWidget *parent = nullptr) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // Its controls take the focus, not the area.
        setFocusPolicy(Qt::NoFocus);
        setWidget(content);
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    QSize sizeHint() const override {
        // The height the content takes at the preferred width.
        QWidget *content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const int height = content->hasHeightForWidth() ? content->heightForWidth(preferredWidth)
                                                        : content->sizeHint().height();
        return {preferredWidth + verticalScrollBar()->sizeHint().width(),
                height + 2 * frameWidth()};
    }
};
