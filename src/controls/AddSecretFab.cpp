/*
 * A round button that paints itself and fades in and out through an opacity effect. It looks up
 * its colours in the current theme at each paint, so a repaint is enough after a theme change.
 * setShown drives the fade from whatever opacity is in force, and the handler of the finished
 * signal hides the widget once it has faded out completely.
 */
#include "controls/AddSecretFab.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "controls/FocusRing.h"
#include "icons/IconFont.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

AddSecretFab::AddSecretFab(std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent), _opacity(new QGraphicsOpacityEffect(this)),
      _fade(new QPropertyAnimation(_opacity, "opacity", this)) {
    setObjectName(QStringLiteral("add-secret"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(diameter, diameter);
    // Half the diameter makes the focus ring a circle around the button.
    FocusRing::setCornerRadius(this, diameter / 2.0);
    _opacity->setOpacity(1.0);
    setGraphicsEffect(_opacity);
    _fade->setDuration(fadeMilliseconds);
    connect(_fade, &QPropertyAnimation::finished, this, [this] {
        // A completed fade-in ends here too; the opacity tells the two apart, so only a finished
        // fade-out hides the button.
        if (_opacity->opacity() <= 0.0)
            hide();
    });
    // Calling an empty std::function throws, so without a handler no connection is made.
    if (onPressed)
        connect(this, &QAbstractButton::clicked, this, [onPressed] { onPressed(); });
    retranslate();
}

void AddSecretFab::setShown(bool shown) {
    // Halts a running fade without emitting finished, so an interrupted fade-out cannot hide the
    // button that is about to reappear.
    _fade->stop();
    if (shown)
        show();
    // Starting from the present opacity avoids a jump on reversal: a fade-out caught at 0.4 goes
    // from 0.4 back to 1.0.
    _fade->setStartValue(_opacity->opacity());
    _fade->setEndValue(shown ? 1.0 : 0.0);
    _fade->start();
}

QColor AddSecretFab::background() const {
    const ColorScheme &scheme = ThemeColors::current().theme().scheme;
    // A dark scheme without a container colour falls back to primary; foreground() makes the
    // matching choice, and the two must stay paired for contrast.
    if (scheme.isDark())
        return scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    return scheme.primary;
}

QColor AddSecretFab::foreground() const {
    const ColorScheme &scheme = ThemeColors::current().theme().scheme;
    if (scheme.isDark())
        return scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary;
    return scheme.onPrimary;
}

void AddSecretFab::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor fill = background();
    // Flat in every state: hover and press only tint the fill.
    if (isDown())
        fill = fill.lighter(115);
    else if (underMouse() || hasFocus())
        fill = fill.lighter(108);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The half-pixel inset keeps the smoothed edge inside the widget instead of being clipped.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(foreground());
    painter.setFont(IconFont::font(24));
    // fromUcs4 reads through a pointer, hence the local copy; it also handles code points that
    // need two UTF-16 units.
    const char32_t g = glyph;
    painter.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&g, 1));
}

void AddSecretFab::changeEvent(QEvent *event) {
    QAbstractButton::changeEvent(event);
    // The catalogue is looked up from this widget, so the tooltip is fetched again under a new
    // parent.
    if (event->type() == QEvent::ParentChange)
        retranslate();
}

void AddSecretFab::retranslate() {
    setToolTip(controlCatalogue(this).addSecretTooltip());
}
