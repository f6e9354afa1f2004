#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QKeyEvent;
class QPainter;
class QStyleOptionViewItem;

// Shows where the keyboard focus is: a ring in the theme's focus ring colour
// around the control that has the focus, while the person works with the
// keyboard (from a key press until the next press of a pointer button, so a
// click does not leave rings behind). The ring follows the control's own
// shape: its corners are the control's, widened by the gap between them.
// The ringed control is scrolled into view in the scroll areas it stands
// in, when it takes the focus and when its layout moves it.
// Item views are left out: they ring their current row themselves (a
// control standing on a view, such as a bar over its rows, is ringed). Enter
// presses the focused button as Space does; in a dialog only once the focus
// has moved inside it (or came back to where it was moved, from a dialog
// above that closed), so that the focus a dialog takes when it opens never
// confirms it.
class FocusRing : public QObject {
    Q_OBJECT
public:
    static constexpr int margin = 4;
    static constexpr int width = 2;
    // The line in the page's colour just inside the ring.
    static constexpr int haloWidth = 2;
    // The property a control that paints itself gives its corner radius in;
    // one of half its side or more makes the ring round.
    static constexpr const char *cornerRadiusProperty = "focusRingCornerRadius";
    // The property naming the tile a control's ring goes round.
    static constexpr const char *shapeProperty = "focusRingShape";
    // The property, a QRect in the control's own coordinates, of the part of
    // it that the keys act on (a link inside a line of text): the ring goes
    // round that part only, with the room it has round a whole control. An
    // empty or missing one rings the whole control. A control whose part
    // moves with its size computes it in the property's getter, so that the
    // ring follows at once.
    static constexpr const char *areaProperty = "focusRingArea";
    // The property a dialog's button carries when pressing it changes
    // nothing (an Ok that only closes): Enter presses it even where the
    // dialog put the focus when it opened.
    static constexpr const char *changesNothingProperty = "focusRingChangesNothing";

    // Starts following the focus of the whole application; once is enough.
    static void install();
    // The ring while one is installed, else null.
    static FocusRing *instance();

    // The control the ring is around, null while none is shown.
    QWidget *target() const;
    // The ring itself, a child of the target's parent; null while none is shown.
    QWidget *frame() const;
    // True from a key press until the next pointer press.
    bool keyboardMode() const { return _keyboard; }

    // Gives a control that paints its own shape the corner radius its ring
    // follows.
    static void setCornerRadius(QWidget *control, qreal radius);
    // Rings the whole tile while the control in it has the focus (a tile's
    // radio button); the tile is one of the control's parents.
    static void ringAround(QWidget *control, QWidget *tile);
    // The corner radius of the ring around the control, as drawn.
    static qreal ringRadius(const QWidget *control);

    // Item views ring their current row: a view that takes the focus gets a
    // current row (its first) when it has none, and its delegate draws the
    // ring inside that row, clear of its sides, while the view has the focus.
    static void ringRows(QAbstractItemView *view);
    static void paintRowRing(QPainter *painter, const QStyleOptionViewItem &option);

    // The keys that press a focused control that is no button (a chip, a
    // row, a tile): Space, Enter or the keypad's Enter, once, without other
    // modifiers. Such a control acts on them as on its click.
    static bool isPressKey(const QKeyEvent &key);

    // Presses the focused button that Enter presses (see above); true when
    // it did. A dialog's own Enter handling asks this first.
    bool pressFocusedButton(const QObject *receiver, const QKeyEvent &key);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusRing();
    void follow(QWidget *now);
    void place();

    QPointer<QWidget> _target;
    // The last control with the focus, its dialog (null outside dialogs),
    // and whether the focus came to it from elsewhere in that dialog.
    QPointer<QWidget> _lastFocus;
    QPointer<const QWidget> _lastDialog;
    bool _movedInDialog = false;
    // In each open dialog, the control the person last moved the focus to
    // there: a dialog above it that closes gives the focus back to it, and
    // it is still the person's choice.
    QList<QPointer<QWidget>> _chosen;
    // What the ring goes round (the target or its tile), then the widgets
    // between it and the one the ring stands in.
    QList<QPointer<QWidget>> _placedIn;
    // Made anew when the parent it stood in goes.
    QPointer<QWidget> _frame;
    bool _keyboard = false;
};
