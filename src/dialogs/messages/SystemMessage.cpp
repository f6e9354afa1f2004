/*
 * Shows one message as a clickable tile over a sliding body. Each message passes through shown()
 * before it is stored, so tile and body both get the translated, password-free text. A click
 * reaches tap() through the event filter; tap() marks the message read when needed, then flips the
 * flags, and refresh() brings the tile up to date.
 */
#include "dialogs/messages/SystemMessage.h"

#include "controls/ControlCatalogue.h"
#include "controls/FilledCircle.h"
#include "controls/SlideReveal.h"
#include "controls/SysMessageIcon.h"
#include "dialogs/messages/SystemMessageContent.h"
#include "icons/ElidedLabel.h"
#include "model/Detached.h"
#include "model/MessageBuilder.h"
#include "model/ServerUrl.h"
#include "model/user/User.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <exception>

namespace {

// A message kept from before may name a server with its password: it is
// shown without it. The application's own messages read in the language of
// the moment, not in the one they were written in.
SysMessage shown(const QString &key, SysMessage message, const QWidget *context) {
    // Translation comes first because it may replace the texts; stripping earlier could let a
    // password back in with the new ones.
    message = MessageBuilder::inLanguage(key, std::move(message), controlCatalogue(context));
    message.title = textWithoutServerPasswords(message.title);
    if (message.subTitle)
        message.subTitle = textWithoutServerPasswords(*message.subTitle);
    if (message.content)
        message.content = textWithoutServerPasswords(*message.content);
    return message;
}

} // namespace

// Members initialise in the order the header declares them: _key before _message, which is built
// from it, and _message before the read flag, the icon and the body that use it.
SystemMessage::SystemMessage(User &user, QString key, SysMessage message, QWidget *parent)
    : QWidget(parent), _user(&user), _key(std::move(key)),
      _message(shown(_key, std::move(message), parent)), _read(_message.isRead),
      _tile(new QWidget(this)), _icon(new SysMessageIcon(_message.level, _tile)),
      _title(new ElidedLabel(QString(), _tile)), _subtitle(new ElidedLabel(QString(), _tile)),
      _dot(new FilledCircle(QColor::fromRgba(0xFF71768B), _tile)),
      _content(new SystemMessageContent(_key, _message)),
      _reveal(new SlideReveal(_content, false, SlideReveal::defaultDuration,
                              QEasingCurve::InOutCubic, this)) {
    setObjectName(QStringLiteral("system-message:") + _key);
    _tile->setObjectName(QStringLiteral("message-tile"));
    _tile->setCursor(Qt::PointingHandCursor);
    // The filter sits on the tile alone, so clicks in the opened body don't fold the row.
    _tile->installEventFilter(this);
    _title->setObjectName(QStringLiteral("message-title"));
    _subtitle->setObjectName(QStringLiteral("message-subtitle"));
    _subtitle->setForegroundRole(QPalette::PlaceholderText);
    // A value (a server's address, a version): it reads in its own direction.
    _subtitle->setOwnDirection(true);
    _dot->setObjectName(QStringLiteral("unread-dot"));
    _reveal->setObjectName(QStringLiteral("message-reveal"));

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    auto *tileLayout = new QHBoxLayout(_tile);
    tileLayout->setContentsMargins(16, 8, 16, 8);
    tileLayout->setSpacing(12);
    tileLayout->addWidget(_icon, 0, Qt::AlignVCenter);
    tileLayout->addLayout(texts, 1);
    tileLayout->addWidget(_dot, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_tile);
    layout->addWidget(_reveal);
    refresh();
}

// _read is not taken from the new message, so a row already opened here keeps its dot hidden even
// if the reloaded copy still says unread.
void SystemMessage::setMessage(const SysMessage &message) {
    _message = shown(_key, message, this);
    _content->setMessage(_message);
    refresh();
}

void SystemMessage::refresh() {
    _icon->setCodePoint(SysMessageIcon::glyphFor(_message.level));
    _icon->setColor(SysMessageIcon::colorFor(_message.level));
    _title->setText(_message.title);
    _subtitle->setText(_message.subTitle.value_or(QString()));
    // Only a missing subtitle hides the line; an empty string leaves it in place.
    _subtitle->setVisible(_message.subTitle.has_value());
    _dot->setVisible(!_read);
}

bool SystemMessage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _tile && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press that is dragged off the tile and let go outside does nothing.
        if (mouse->button() == Qt::LeftButton &&
            _tile->rect().contains(mouse->position().toPoint()))
            detached(tap(), QStringLiteral("open a system message"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> SystemMessage::tap() {
    // A second tap while the first one's call is out waits for that one.
    if (_marking)
        co_return;
    // The widget can be deleted while the call is out; after the wait this pointer is checked
    // before a member is touched.
    const QPointer<SystemMessage> alive(this);
    // Closing, or opening a message already read, needs no call and goes straight to the flip
    // below.
    if (!_expanded && !_message.isRead) {
        if (!_user)
            co_return;
        _marking = true;
        std::exception_ptr failure;
        try {
            co_await _user->markMessageRead(_key);
        } catch (...) {
            // Kept rather than handled at once, so that the check for a deleted row and the
            // release of _marking happen on failure too.
            failure = std::current_exception();
        }
        if (!alive)
            co_return;
        _marking = false;
        // The row stays closed and unread; the failure is a toast, not the
        // error screen.
        if (failure) {
            reportBackgroundFailure(QStringLiteral("mark a system message read"), failure);
            co_return;
        }
    }
    _expanded = !_expanded;
    _read = true;
    _reveal->setOpen(_expanded);
    refresh();
}
