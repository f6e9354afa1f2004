/*
 * Keeps a messages button and its dot in step with the message counts. A change of the counts runs
 * refresh(), which decides whether the button shows and asks dotColor() about the dot;
 * resizeEvent() keeps the dot in its corner.
 */
#include "dialogs/messages/SystemMessagesButton.h"

#include "controls/AppIconButton.h"
#include "controls/FilledCircle.h"
#include "dialogs/messages/MessageDialogs.h"
#include "model/Detached.h"
#include "model/user/MessagesCountNotifier.h"

#include <QHBoxLayout>

namespace {
constexpr char32_t messagesGlyph = 0xE7F4;
constexpr int dotRadius = 4;
constexpr int dotInset = 10;
} // namespace

SystemMessagesButton::SystemMessagesButton(MessagesCountNotifier &counts, QWidget *parent)
    : QWidget(parent), _counts(counts) {
    setObjectName(QStringLiteral("app-bar:messages"));
    AppIconButton::Options options;
    options.icon = messagesGlyph;
    options.onPressed = [] {
        detached(openSystemMessagesDialog(), QStringLiteral("open the system messages"));
    };
    _button = new AppIconButton(options);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_button);
    _dot = new FilledCircle(QColor(infoDot), this);
    _dot->setObjectName(QStringLiteral("app-bar:messages-dot"));
    _dot->setFixedSize(2 * dotRadius, 2 * dotRadius);
    // The dot lies over the button, so presses on it must pass through.
    _dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&counts, &Notifier::changed, this, &SystemMessagesButton::refresh);
    refresh();
}

QColor SystemMessagesButton::dotColor() const {
    // The worst level wins: with unreadError 0, unreadWarn 2 and unread 5 the dot takes the
    // warning colour.
    const SysMessageCount &count = _counts.current();
    if (count.unreadError > 0)
        return QColor(errorDot);
    if (count.unreadWarn > 0)
        return QColor(warningDot);
    if (count.unread > 0)
        return QColor(infoDot);
    return {};
}

void SystemMessagesButton::refresh() {
    setVisible(_counts.hasMessages());
    const QColor color = dotColor();
    _dot->setVisible(color.isValid());
    if (color.isValid())
        _dot->setColor(color);
    _dot->raise();
}

void SystemMessagesButton::resizeEvent(QResizeEvent *) {
    // dotInset runs to the dot's centre: at 48 by 48 its top left corner is at 34, and with a size
    // of 8 its centre lies at 38, 10 from the right and bottom edges.
    _dot->move(width() - dotInset - dotRadius, height() - dotInset - dotRadius);
}
