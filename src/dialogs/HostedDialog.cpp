#include "dialogs/HostedDialog.h"

#include "dialogs/AppDialog.h"
#include "dialogs/DialogScaffold.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// A tap outside and Escape ask the body to cancel instead of closing the
// route, so the body alone decides when it may go. The frame has no key
// actions of its own: Enter reaches the focused control (a field submits
// its form), and never presses a confirmation's button by itself.
class HostedScaffold : public DialogScaffold {
public:
    HostedScaffold(AppDialog *dialog, std::function<void()> cancel)
        : DialogScaffold(dialog, {false, true, {}, {}}), _cancel(std::move(cancel)) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (escape(event))
            return;
        DialogScaffold::keyPressEvent(event);
    }
    // The route itself may hold the focus (a body without a control that
    // takes it): its Escape is the body's too.
    void showEvent(QShowEvent *event) override {
        DialogScaffold::showEvent(event);
        if (DialogRoute *route = DialogRoute::of(this); route && route != _route) {
            _route = route;
            route->installEventFilter(this);
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == _route && event->type() == QEvent::KeyPress)
            return escape(static_cast<QKeyEvent *>(event));
        return DialogScaffold::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent *event) override {
        _pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        event->accept();
        const bool tapped = _pressed && rect().contains(event->position().toPoint());
        _pressed = false;
        if (tapped && _cancel)
            _cancel();
    }

private:
    bool escape(QKeyEvent *event) {
        if (event->key() != Qt::Key_Escape || event->isAutoRepeat())
            return false;
        event->accept();
        if (_cancel)
            _cancel();
        return true;
    }

    std::function<void()> _cancel;
    QPointer<DialogRoute> _route;
    bool _pressed = false;
};
} // namespace

QWidget *hostedDialogFrame(QWidget *body, std::function<void()> cancel) {
    AppDialog::Options options;
    options.contentPadding = QMargins();
    auto *dialog = new AppDialog(body, options);
    auto *frame = new QWidget;
    frame->setAttribute(Qt::WA_NoSystemBackground);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HostedScaffold(dialog, std::move(cancel)));
    return frame;
}
