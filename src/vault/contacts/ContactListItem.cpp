/*
 * Builds a contact row from an avatar and an elided name, and paints only the background itself.
 * The tap action decides how the row behaves: with one, a press key or a left release inside the
 * row passes the row's own document to it; without one, these events go on to QWidget. Hovering is
 * tracked in both cases but shows only on a row with an action.
 */
#include "vault/contacts/ContactListItem.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/FocusRing.h"
#include "icons/ElidedLabel.h"
#include "model/TextHelpers.h"
#include "vault/contacts/ContactAvatar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ContactListItem::ContactListItem(User *user, Summary folder, Document document, TapAction onTap,
                                 bool selected, bool loadAvatar, std::optional<QMargins> padding,
                                 QWidget *parent)
    : QWidget(parent), _document(std::move(document)), _onTap(std::move(onTap)),
      _selected(selected) {
    setObjectName(QStringLiteral("contact:row"));
    // The document parameter has been moved from by now, so the body reads the member.
    setAccessibleName(_document.meta.label);
    auto *row = new QHBoxLayout(this);
    // Empty margins count as a value and remove the padding; only nullopt gives the default.
    row->setContentsMargins(padding.value_or(defaultPadding));
    row->setSpacing(16);
    _avatar = new ContactAvatar(user, std::move(folder), _document.secretId,
                                toInitialString(_document.meta.label), ContactAvatar::defaultRadius,
                                selected, loadAvatar, this);
    row->addWidget(_avatar);
    _name = new ElidedLabel(_document.meta.label, this);
    _name->setObjectName(QStringLiteral("contact:name"));
    _name->setFont(TextStyles::bodyMedium());
    _name->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(_name, 1);
    if (_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // A row across its list: the ring follows its square corners.
        FocusRing::setCornerRadius(this, 0);
    }
}

void ContactListItem::keyPressEvent(QKeyEvent *event) {
    if (_onTap && FocusRing::isPressKey(*event)) {
        event->accept();
        _onTap(_document);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ContactListItem::paintEvent(QPaintEvent *) {
    if (!_selected && !(_hovered && _onTap))
        return;
    QPainter painter(this);
    const ThemeColors colors = ThemeColors::current();
    // Hover wins over selection on a row with an action; a selected row without one keeps surface3
    // under the mouse.
    painter.fillRect(rect(), _hovered && _onTap ? colors.focusColor() : colors.surface3());
}

void ContactListItem::mouseReleaseEvent(QMouseEvent *event) {
    // The release reaches the pressed widget even when the pointer has left it, so letting go
    // outside cancels the click.
    if (_onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        _onTap(_document);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ContactListItem::enterEvent(QEnterEvent *event) {
    _hovered = true;
    // The background depends on _hovered, so each change needs a repaint.
    update();
    QWidget::enterEvent(event);
}

void ContactListItem::leaveEvent(QEvent *event) {
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
}
