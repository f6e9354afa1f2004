#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class OverlayLayer;
class QKeyEvent;

// The room a page leaves between its app bar and its content for the
// banner: no height while no banner shows, and the banner's height while
// one does, so that the banner pushes the page's content down as a page's
// own banner would, instead of covering the controls at its top.
class BannerRoom : public QWidget {
    Q_OBJECT
public:
    explicit BannerRoom(QWidget *parent = nullptr);
};

// Shows the banner at the top of the page area and the floating toast at the
// bottom, on a layer above the page: one banner and one toast at a time, a
// new one replacing the old at once. A toast goes after toastTime. The
// banner stands below the app bars along the page's top edge, in the room
// the shown pages leave for it (BannerRoom), so that their back arrow and
// title stay usable and nothing of the page lies under it.
// A toast's action is reached by keyboard without the toast taking the
// focus when it shows: while the toast is there, it stands in Tab order
// right after the control the person was on (the next Tab reaches it,
// Shift+Tab goes back, Tab goes on from that control), and the toast stays
// while its action has the focus.
class Messenger : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds toastTime{4000};
    static constexpr int bannerHeight = 52;

    explicit Messenger(OverlayLayer *layer);

    // The messenger of the layer, made on first use.
    static Messenger *forLayer(OverlayLayer *layer);
    // The nearest messenger above the context, else the main navigator's;
    // null before the main navigator exists.
    static Messenger *of(const QWidget *context);

    void showBanner(QWidget *banner);
    void removeBanner();
    QWidget *banner() const { return _banner; }

    void showToast(QWidget *toast);
    void removeToast();
    QWidget *toast() const { return _toast; }
    // Whether the shown toast is counting down to its going.
    bool toastRunsOut() const { return _toastTimer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    // Where the banner starts: below the app bars it would otherwise cover.
    int bannerTop() const;
    // The rooms of the shown pages, one for each column.
    QList<BannerRoom *> shownRooms() const;
    // Gives the rooms the height and takes it back from every other.
    void makeRoom(const QList<BannerRoom *> &rooms, int height);
    // The toast's control that Tab reaches (its action), null for none.
    QWidget *toastStop() const;
    // Tab and Shift+Tab to and from the toast's action; true when taken.
    bool tabAcrossToast(QObject *receiver, const QKeyEvent &key);
    void toastFocusChanged(QWidget *before, QWidget *now);

    OverlayLayer *_layer;
    QPointer<QWidget> _banner;
    QPointer<QWidget> _toast;
    QList<QPointer<BannerRoom>> _rooms;
    QTimer _toastTimer;
    // The control the toast's action follows in Tab order, once Tab went
    // from it to the action (null: none had the focus).
    QPointer<QWidget> _toastOrigin;
    bool _toastReached = false;
    bool _tabbingOn = false;
};
