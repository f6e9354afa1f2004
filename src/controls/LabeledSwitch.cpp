/*
 * Draws a framed row whose label and switch mark act as one control. Clicks on the row, keys and
 * requests from the mark all end in the caller's callback with the wanted value. Nothing changes
 * on screen until the caller answers with setValue, so a refused change needs no undoing. Without
 * a callback the row asks for nothing.
 */
#include "controls/LabeledSwitch.h"

#include "controls/StartAlignment.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/SwitchMark.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

LabeledSwitch::LabeledSwitch(const QString &label, bool value, std::function<void(bool)> onChanged,
                             QWidget *parent)
    : QWidget(parent), _label(new QLabel(label, this)), _switch(new SwitchMark(this)),
      _value(value), _onChanged(std::move(onChanged)) {
    _label->setObjectName(QStringLiteral("label"));
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    _label->setFont(TextStyles::bodyMedium());
    QPalette p = _label->palette();
    p.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    _label->setPalette(p);
    // Clicks on the text fall through to this row, which handles them itself.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    StartAlignment::apply(_label);
    _switch->setObjectName(QStringLiteral("switch"));
    _switch->setOn(value);
    // Makes Qt repaint the row when the pointer enters or leaves, which the highlight in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(16);
    row->addWidget(_label, 1);
    row->addWidget(_switch);

    // The mark names the value it wants, so it is passed on as it is rather than derived from the
    // current one.
    connect(_switch, &SwitchMark::requested, this, [this](bool wanted) {
        if (_onChanged)
            _onChanged(wanted);
    });
}

// Does not call the callback, so a caller may use it from inside onChanged without starting a
// loop.
void LabeledSwitch::setValue(bool value) {
    _value = value;
    _switch->setOn(value);
}

void LabeledSwitch::paintEvent(QPaintEvent *) {
    const ThemeColors colors = ThemeColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A 2-pixel pen reaches 1 pixel to each side of its path, so the inset of 1 keeps the whole
    // border inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    if (underMouse() || hasFocus())
        painter.fillPath(shape, colors.focusColor());
    painter.setPen(QPen(colors.borderColor(), 2));
    painter.drawPath(shape);
}

void LabeledSwitch::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onChanged)
        _onChanged(!_value);
}

void LabeledSwitch::keyPressEvent(QKeyEvent *event) {
    // With no callback the key goes to the base class, which leaves it for the parent to handle.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
         event->key() == Qt::Key_Enter) &&
        _onChanged) {
        _onChanged(!_value);
        return;
    }
    QWidget::keyPressEvent(event);
}
