/*
 * Draws one font glyph as a button and keeps the selected and hovered states that decide its icon,
 * colour and tooltip. A click reaches press(), which runs onPressed, then flips a toggle's
 * selection and reports it to onToggle. Changes of selection or tooltip go through refresh(),
 * which sets tooltip and cursor and asks for a repaint. paintEvent() takes the glyph from
 * currentIcon() and the colour from iconColor().
 */
#include "controls/AppIconButton.h"

#include "controls/PlainToolTip.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "icons/IconFont.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

AppIconButton::AppIconButton(Options options, QWidget *parent)
    : QToolButton(parent), _options(std::move(options)), _selected(_options.isSelected) {
    if (!_options.buttonKey.isEmpty())
        setObjectName(_options.buttonKey);
    setAutoRaise(true);
    // The selection lives in _selected, so Qt's own checked state stays out of it.
    setCheckable(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A disabled button is disabled for Qt too, so that nothing (a click,
    // the keyboard, assistive tools) takes it for one that acts.
    setEnabled(!_options.disabled);
    if (_options.disabled)
        setFocusPolicy(Qt::NoFocus);
    else
        setFocusPolicy(_options.skipTraversal ? Qt::ClickFocus : Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, &AppIconButton::press);
    refresh();
}

// Judged by the handlers alone; the disabled flag plays no part here.
bool AppIconButton::isInteractive() const {
    return bool(_options.onPressed) || bool(_options.onToggle);
}

char32_t AppIconButton::currentIcon() const {
    return (_selected && _options.selectedIcon) ? *_options.selectedIcon : _options.icon;
}

// The first match wins: own colour, hover, selected toggle, then rest. Hovering over a selected
// toggle therefore hides its selected colour until the pointer leaves.
QColor AppIconButton::iconColor() const {
    // An icon with a colour of its own keeps it in every state.
    if (_options.color)
        return *_options.color;
    if (_hovered)
        return ThemeColors::current().theme().scheme.onSurface;
    if (isToggle() && _selected)
        return _options.selectedColor.value_or(QColor::fromRgba(defaultSelectedColor));
    return ThemeColors::current().textSecondary();
}

// Leaving out selectedTooltip drops an earlier one, so the plain tooltip then serves both states.
void AppIconButton::setTooltips(const QString &tooltip, std::optional<QString> selectedTooltip) {
    _options.tooltip = tooltip;
    _options.selectedTooltip = std::move(selectedTooltip);
    refresh();
}

void AppIconButton::refresh() {
    // A button that does nothing explains nothing and does not invite a click.
    if (isInteractive()) {
        const QString selected = _options.selectedTooltip.value_or(_options.tooltip);
        setToolTip(plainToolTip(_selected ? selected : _options.tooltip));
        setCursor(Qt::PointingHandCursor);
    } else {
        setToolTip(QString());
        setCursor(Qt::ArrowCursor);
    }
    update();
}

void AppIconButton::press() {
    if (_options.disabled)
        return;
    // This runs before the flip, so a handler reading isSelected() here still gets the old state,
    // while onToggle below gets the new one.
    if (_options.onPressed)
        _options.onPressed();
    if (isToggle()) {
        _selected = !_selected;
        refresh();
        if (_options.onToggle)
            _options.onToggle(_selected);
    }
}

// No handler runs from here, so onToggle may itself call this to turn a toggle back without
// starting a loop.
void AppIconButton::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    refresh();
}

void AppIconButton::enterEvent(QEnterEvent *event) {
    QToolButton::enterEvent(event);
    if (!isInteractive())
        return;
    _hovered = true;
    update();
}

void AppIconButton::leaveEvent(QEvent *event) {
    QToolButton::leaveEvent(event);
    // A button without handlers never noted the pointer's entry, so it has nothing to undo.
    if (!_hovered)
        return;
    _hovered = false;
    update();
}

QSize AppIconButton::sizeHint() const {
    return {buttonSize, buttonSize};
}

QSize AppIconButton::minimumSizeHint() const {
    return sizeHint();
}

void AppIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Keyboard focus is the one state that gets a background, so Tab shows
    // where it is.
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ThemeColors::current().focusColor());
        // The inset of 2 on each side leaves a 36-pixel circle in the 40-pixel button.
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    QColor pen = iconColor();
    // isEnabled() also covers a button disabled later or through its parent. The factor scales the
    // colour's own alpha, so an opaque 1.0 becomes 0.38 and a half-transparent 0.5 becomes 0.19.
    if (_options.disabled || !isEnabled())
        pen.setAlphaF(pen.alphaF() * 0.38);
    painter.setPen(pen);
    painter.setFont(IconFont::font(iconPixelSize));
    const char32_t glyph = currentIcon();
    painter.drawText(rect(), Qt::AlignCenter, IconFont::text(glyph));
}
