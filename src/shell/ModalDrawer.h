#pragma once

#include <QPointer>
#include <QWidget>

class OverlayLayer;
class QPropertyAnimation;

// The navigation drawer of a narrow window: it slides in from the leading
// edge over a scrim and closes on a press on the scrim, on Escape, and when
// anything closes the drawer layer (a row click navigates and closes it).
// While it is open the keyboard stays in it.
class ModalDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 304;
    static constexpr int slideMilliseconds = 250;

    explicit ModalDrawer(QWidget *content, QWidget *parent = nullptr);

    // Pushes the drawer onto the layer and slides it in.
    void open(OverlayLayer *layer);
    // Takes it off its layer; nothing when it is not on one.
    void close();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // While open, Tab and Shift+Tab go round the drawer's own controls: the
    // page behind the scrim takes no keys.
    bool focusNextPrevChild(bool next) override;

private:
    // The controls Tab stops at, in the drawer's chain order.
    QList<QWidget *> tabStops() const;

    QPointer<OverlayLayer> _layer;
    QPropertyAnimation *_slide;
    // What had the focus before the drawer opened: it gets it back.
    QPointer<QWidget> _focusBefore;
};
