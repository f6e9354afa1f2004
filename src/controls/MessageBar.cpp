/*
 * Builds a coloured row in which the icon comes first, the message takes the spare width and
 * buttons from addAction follow at the end. The foreground colours icon and message, while the
 * buttons use the fixed textColor. The height depends on the width, because the message wraps, and
 * heightForWidth leaves that sum to the row's layout.
 */
#include "controls/MessageBar.h"

#include "icons/GlyphIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MessageBar::MessageBar(const QColor &background, char32_t icon, const QColor &foreground,
                       const QString &message, QWidget *parent)
    : QFrame(parent), _row(new QHBoxLayout(this)) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, foreground);
    setPalette(colours);
    // The type selector keeps the background off the child widgets and matches subclasses of
    // MessageBar too.
    setStyleSheet(QStringLiteral("MessageBar { background: %1; border-radius: 4px; }")
                      .arg(background.name(QColor::HexArgb)));
    _row->setContentsMargins(16, 8, 8, 8);
    _row->setSpacing(8);
    auto *glyph = new GlyphIcon(icon, this);
    glyph->setObjectName(QStringLiteral("message:icon"));
    glyph->setColor(foreground);
    _row->addWidget(glyph, 0, Qt::AlignVCenter);
    _message = new QLabel(message, this);
    _message->setObjectName(QStringLiteral("message:text"));
    // Markup in a message is shown as typed instead of being rendered.
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(foreground.name(QColor::HexArgb)));
    // Stretch 1 gives the text all spare width, which pushes later buttons to the far end.
    _row->addWidget(_message, 1);
}

QString MessageBar::message() const {
    return _message->text();
}

QPushButton *MessageBar::addAction(const QString &label, const QString &key) {
    auto *button = new QPushButton(label, this);
    button->setObjectName(key);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; "
                                         "border: none; padding: 8px; font-weight: 600; }")
                              .arg(textColor.name(QColor::HexArgb)));
    _row->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

int MessageBar::heightForWidth(int width) const {
    return layout() ? layout()->totalHeightForWidth(width) : sizeHint().height();
}
