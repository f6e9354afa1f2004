/*
 * Styles a plain-text label as a bordered chip and, when there is a handler, runs it from a key
 * press or a mouse release. Events that do not count as a press go on to QLabel.
 */
#include "controls/TagChip.h"

#include "colors/TextStyles.h"
#include "controls/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>

TagChip::TagChip(const QString &tag, std::optional<QColor> color, std::function<void()> onTap,
                 QWidget *parent)
    : QLabel(tag, parent), _color(color.value_or(QColor::fromRgba(defaultColor))),
      _onTap(std::move(onTap)) {
    setTextFormat(Qt::PlainText);
    setFont(TextStyles::monoSmallFor(tag));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The alpha is written too, so a translucent colour stays so; the default gives #ff71768b for
    // both text and border.
    const QString c = _color.name(QColor::HexArgb);
    setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 4px; "
                                 "padding: 2px 4px; background: transparent; }")
                      .arg(c));
    if (_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

void TagChip::keyPressEvent(QKeyEvent *event) {
    if (_onTap && FocusRing::isPressKey(*event)) {
        event->accept();
        _onTap();
        return;
    }
    QLabel::keyPressEvent(event);
}

// Only a left release inside the chip counts, so dragging off before letting go cancels the tap.
void TagChip::mouseReleaseEvent(QMouseEvent *event) {
    if (_onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        _onTap();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
