/*
 * Joins the message list, a line for the empty case and one button whose meaning depends on the
 * message count. A count change runs refreshAction(), which sets the button's label and the empty
 * line; a click runs act(), which checks the count again and either asks to close or clears first.
 * The panel doesn't close itself: it emits closeRequested and leaves that to its holder.
 */
#include "dialogs/messages/SystemMessagesPanel.h"

#include "controls/AppBannerPresenter.h"
#include "controls/ControlCatalogue.h"
#include "dialogs/messages/SystemMessages.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SystemMessagesPanel::SystemMessagesPanel(User &user, BannerPresenter *banner, QWidget *parent)
    : QWidget(parent), _user(&user), _banner(banner), _action(new QPushButton(this)),
      _messages(new SystemMessages(user)) {
    setObjectName(QStringLiteral("system-messages-panel"));
    // The rest of the code uses _banner whichever way it came; _ownBanner only keeps the fallback
    // alive as long as the panel.
    if (!_banner) {
        _ownBanner = std::make_unique<AppBannerPresenter>();
        _banner = _ownBanner.get();
    }
    _action->setObjectName(QStringLiteral("system-messages-action"));
    _action->setFlat(true);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("system-messages-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget(scroll);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(_messages);
    // The list itself shows nothing while empty; the page says so.
    auto *emptyBox = new QWidget(column);
    auto *emptyLayout = new QVBoxLayout(emptyBox);
    emptyLayout->setContentsMargins(16, 32, 16, 16);
    _empty = new QLabel(emptyBox);
    _empty->setObjectName(QStringLiteral("system-messages:none"));
    _empty->setTextFormat(Qt::PlainText);
    _empty->setWordWrap(true);
    _empty->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(_empty);
    columnLayout->addWidget(emptyBox);
    // Takes up the spare height, so a short list stays at the top.
    columnLayout->addStretch(1);
    scroll->setWidget(column);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(&user.messages().count(), &MessagesCountNotifier::changed, this,
            &SystemMessagesPanel::refreshAction);
    connect(_action, &QPushButton::clicked, this,
            [this] { detached(act(), QStringLiteral("the messages dialog's action")); });
    refreshAction();
}

// Defined here because the header only forward-declares BannerPresenter, and destroying the
// unique_ptr needs the full type.
SystemMessagesPanel::~SystemMessagesPanel() = default;

QString SystemMessagesPanel::title() const {
    return controlCatalogue(this).systemMessagesTitle();
}

void SystemMessagesPanel::refreshAction() {
    if (!_user)
        return;
    const AppLocalizations &texts = controlCatalogue(this);
    const bool any = _user->messages().count().hasMessages();
    _action->setText(any ? texts.clear() : texts.close());
    _empty->setText(texts.noSystemMessages());
    // The line and its margins go away together.
    _empty->parentWidget()->setVisible(!any);
}

QCoro::Task<void> SystemMessagesPanel::act() {
    // _busy drops a second click while a clear is running; the button itself stays enabled.
    if (!_user || _busy)
        co_return;
    if (!_user->messages().count().hasMessages()) {
        emit closeRequested();
        co_return;
    }
    const QPointer<SystemMessagesPanel> alive(this);
    // The call gets its own guarded pointer, so it doesn't reach through the panel.
    QPointer<User> user = _user;
    _busy = true;
    QCoro::Task<std::optional<bool>> clearing =
        guardFfiCall([user] { return user->clearMessages(); }, *_banner);
    const std::optional<bool> cleared = co_await clearing;
    // The panel may have been deleted during the wait, so its members are left alone until this
    // check.
    if (!alive)
        co_return;
    _busy = false;
    // Tests whether a result came back, not whether it is true; without one the panel stays open.
    if (cleared)
        emit closeRequested();
}
