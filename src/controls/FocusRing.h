#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Shows where the keyboard focus is: a ring in the theme's focus ring colour
// around the control that has the focus, while the person works with the
// keyboard (from a key press until the next press of a pointer button, so a
// click does not leave rings behind). Item views are left out: they ring
// their current row themselves. Outside dialogs, Enter presses the focused
// button as Space does; in a dialog Enter stays the dialog's own.
class FocusRing : public QObject {
    Q_OBJECT
public:
    static constexpr int margin = 3;
    static constexpr int width = 2;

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

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusRing();
    void follow(QWidget *now);
    void place();
    bool pressWithEnter(QObject *watched, QEvent *event);

    QPointer<QWidget> _target;
    // Made anew when the parent it stood in goes.
    QPointer<QWidget> _frame;
    bool _keyboard = false;
};
