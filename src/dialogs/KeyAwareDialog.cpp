#include "dialogs/KeyAwareDialog.h"

#include "controls/FocusRing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

KeyAwareDialog::KeyAwareDialog(QWidget *child, std::function<void()> onConfirm,
                               std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), _onConfirm(std::move(onConfirm)), _onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("key-aware-dialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    // The whole keyboard, as long as the dialog exists: the newest dialog's
    // handler is asked first.
    qApp->installEventFilter(this);
}

KeyAwareDialog::~KeyAwareDialog() {
    qApp->removeEventFilter(this);
}

bool KeyAwareDialog::handleKey(const QObject *receiver, const QKeyEvent &event) {
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    switch (event.key()) {
    case Qt::Key_Escape:
        if (_onCancel)
            _onCancel();
        return true;
    case Qt::Key_Return:
        // The keypad's Enter arrives as Key_Enter and is not matched.
        if (event.modifiers() & Qt::KeypadModifier)
            return false;
        // A button the person moved to is pressed, not the dialog's confirm.
        if (FocusRing *ring = FocusRing::instance(); ring && ring->pressFocusedButton(receiver, event))
            return true;
        if (_onConfirm)
            _onConfirm();
        return true;
    default:
        return false;
    }
}

bool KeyAwareDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    // One event is seen once per window: only the one sent to a widget of
    // this dialog's window counts.
    if (!target || target->window() != window() || !isVisible())
        return false;
    return handleKey(watched, *static_cast<QKeyEvent *>(event));
}
