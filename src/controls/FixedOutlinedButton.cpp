/*
 * A push button whose handler, given at construction, decides once whether it is clickable or
 * disabled and faded.
 */
#include "controls/FixedOutlinedButton.h"

#include <QGraphicsOpacityEffect>

FixedOutlinedButton::FixedOutlinedButton(const QString &text, std::function<void()> onPressed,
                                         QWidget *parent)
    : QPushButton(text, parent), _live(bool(onPressed)) {
    setProperty("variant", QStringLiteral("outlined"));
    // The text sits on a bottom inset of 2 more than the theme's outlined button.
    setStyleSheet(QStringLiteral("QPushButton { padding: 6px 22px 8px 22px; }"));
    if (_live) {
        setCursor(Qt::PointingHandCursor);
        // The lambda keeps its own copy of the handler for as long as the connection lasts.
        connect(this, &QPushButton::clicked, this, [onPressed] { onPressed(); });
        return;
    }
    setEnabled(false);
    _opacity = new QGraphicsOpacityEffect(this);
    _opacity->setOpacity(inertOpacity);
    setGraphicsEffect(_opacity);
}

// Only an inert button has an effect; a live one reports 1.0.
qreal FixedOutlinedButton::drawnOpacity() const {
    return _opacity ? _opacity->opacity() : 1.0;
}
