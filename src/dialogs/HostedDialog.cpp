#include "dialogs/HostedDialog.h"

#include "dialogs/AppDialog.h"
#include "dialogs/DialogScaffold.h"

#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A tap outside asks the body to cancel instead of closing the route, so
// the body alone decides when it may go.
class HostedScaffold : public DialogScaffold {
public:
    HostedScaffold(AppDialog *dialog, std::function<void()> confirm, std::function<void()> cancel)
        : DialogScaffold(dialog, {false, true, std::move(confirm), cancel}),
          _cancel(std::move(cancel)) {}

protected:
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
    std::function<void()> _cancel;
    bool _pressed = false;
};
} // namespace

QWidget *hostedDialogFrame(QWidget *body, std::function<void()> cancel) {
    // Enter presses the body's submit button showing now, as a click would.
    QPointer<QWidget> guard(body);
    auto confirm = [guard] {
        if (!guard)
            return;
        const auto buttons = guard->findChildren<QPushButton *>(QStringLiteral("dialog-submit"));
        for (QPushButton *button : buttons) {
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    };
    AppDialog::Options options;
    options.contentPadding = QMargins();
    auto *dialog = new AppDialog(body, options);
    auto *frame = new QWidget;
    frame->setAttribute(Qt::WA_NoSystemBackground);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HostedScaffold(dialog, confirm, std::move(cancel)));
    return frame;
}
