#pragma once

#include <QEasingCurve>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

// Opens and closes its child with a vertical slide: the visible height is
// the child's height times the eased progress, the child uncovered from the
// top down. A change of direction part-way turns back from where the slide
// stands and takes the matching part of the duration.
class SlideReveal : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration{250};

    SlideReveal(QWidget *child, bool isOpen = false,
                std::chrono::milliseconds duration = defaultDuration,
                QEasingCurve curve = QEasingCurve::InOutCubic, QWidget *parent = nullptr);

    bool isOpen() const { return _open; }
    void setOpen(bool open);

    QWidget *child() const { return _child; }
    QVariantAnimation *animation() const { return _animation; }
    // The eased progress, 0 (closed) to 1 (open).
    double progress() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *_child;
    QVariantAnimation *_animation;
    bool _open = false;
};
