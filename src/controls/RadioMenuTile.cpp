/*
 * Lays out icon and title as child widgets but paints the background and the radio mark itself. A
 * click or key only emits tapped(); the selection changes solely through setSelected(), so whoever
 * listens decides what is selected. restyle() pushes colours into the children, while paintEvent()
 * works out background and mark from the current flags and theme.
 */
#include "controls/RadioMenuTile.h"

#include "controls/RadioMark.h"
#include "controls/StartAlignment.h"

#include "colors/TextStyles.h"
#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "icons/GlyphIcon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Width of the area the mark is centred in. The row's right margin and paintEvent() both use it,
// so they have to change together.
constexpr int markSlot = 40;
} // namespace

RadioMenuTile::RadioMenuTile(const RadioMenuItem &item, int borderRadius, QWidget *parent)
    : QWidget(parent), _borderRadius(borderRadius), _title(new QLabel(item.title, this)) {
    if (!item.key.isEmpty())
        setObjectName(item.key);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(48);
    _title->setTextFormat(Qt::PlainText);
    _title->setObjectName(QStringLiteral("title"));
    _title->setFont(TextStyles::bodyMedium());
    StartAlignment::apply(_title);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 8 + markSlot, 4);
    row->setSpacing(16);
    // Without a leading glyph _leading stays null, which is why restyle() checks it.
    if (item.leading) {
        _leading = new GlyphIcon(*item.leading, this);
        _leading->setObjectName(QStringLiteral("leading"));
        row->addWidget(_leading);
    }
    row->addWidget(_title, 1);
    // Needed here because setSelected(false) returns early on a new tile and would leave the title
    // without its colour.
    restyle();
}

QColor RadioMenuTile::selectedContentColor() {
    if (ThemeColors::current().isDefaultTheme())
        return QColor(255, 255, 255, 0xB3);
    return QColor::fromRgba(0xFF3970E9);
}

void RadioMenuTile::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    restyle();
}

void RadioMenuTile::restyle() {
    const QColor content =
        _selected ? selectedContentColor() : ThemeColors::current().theme().scheme.onSurface;
    // Changes a copy of the label's palette, so its other roles stay as they were.
    QPalette p = _title->palette();
    p.setColor(QPalette::WindowText, content);
    _title->setPalette(p);
    if (_leading)
        _leading->setColor(_selected ? content : QColor());
    update();
}

void RadioMenuTile::paintEvent(QPaintEvent *) {
    const ThemeColors colors = ThemeColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), _borderRadius, _borderRadius);
    // Selection takes precedence over hover and focus, which share one fill.
    if (_selected)
        painter.fillPath(shape, colors.surface3());
    else if (_hovered || hasFocus())
        painter.fillPath(shape, colors.focusColor());

    // The radio mark at the trailing end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a row 300 wide the slot starts at 300 - 8 - 40 = 252, and the mark of 20 centred in it
    // covers 262 to 282. Painter coordinates are not mirrored, so right-to-left has to pick the
    // left edge itself.
    const int slotX = rtl ? 8 : width() - 8 - markSlot;
    const QRectF slot(slotX, 0, markSlot, height());
    const QColor markColor = _selected ? selectedContentColor() : colors.textSecondary();
    RadioMark::paint(painter, slot, markColor, _selected);
}

void RadioMenuTile::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    _hovered = true;
    update();
}

void RadioMenuTile::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    _hovered = false;
    update();
}

void RadioMenuTile::mouseReleaseEvent(QMouseEvent *event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the row before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void RadioMenuTile::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // Returns without calling the base class, which would ignore the event and let it travel
        // on to the parent.
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}
