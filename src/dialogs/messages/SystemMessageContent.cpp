/*
 * Lays out a message's text beside an optional action widget; setMessage() later swaps the text
 * alone.
 */
#include "dialogs/messages/SystemMessageContent.h"

#include "dialogs/messages/ActionForMesageUrn.h"

#include <QHBoxLayout>
#include <QLabel>

SystemMessageContent::SystemMessageContent(const QString &key, const SysMessage &message,
                                           QWidget *parent)
    : QWidget(parent), _content(new QLabel(this)) {
    setObjectName(QStringLiteral("message-content"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(52, 12, 16, 16);
    layout->setSpacing(16);
    _content->setObjectName(QStringLiteral("message-text"));
    // Markup in a message is shown as typed instead of being interpreted.
    _content->setTextFormat(Qt::PlainText);
    _content->setWordWrap(true);
    _content->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(_content, 1);
    // Chosen once from the key, which is fixed for this widget; a null result leaves the text the
    // full width.
    if (QWidget *action = actionForMesageUrn(key, this))
        layout->addWidget(action, 0, Qt::AlignTop);
    setMessage(message);
}

void SystemMessageContent::setMessage(const SysMessage &message) {
    _content->setText(message.content.value_or(QString()));
}
