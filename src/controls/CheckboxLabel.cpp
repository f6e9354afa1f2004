/*
 * Joins a checkbox and its label into one clickable row. A click on the box and a release on the
 * row both end in flip(), which inverts _value, brings the box in line and then reports the new
 * value. _value is what decides the state; the box only mirrors it.
 */
#include "controls/CheckboxLabel.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/FocusRing.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

CheckboxLabel::CheckboxLabel(const QString &checkboxKey, const QString &label, bool value,
                             std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), _checkbox(new QCheckBox(this)), _label(new QLabel(label, this)),
      _value(value), _onChanged(std::move(onChanged)) {
    _checkbox->setObjectName(checkboxKey);
    _checkbox->setChecked(_value);
    _label->setObjectName(QStringLiteral("label"));
    _label->setTextFormat(Qt::PlainText);
    _label->setFont(TextStyles::bodySmall());
    QPalette p = _label->palette();
    p.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    _label->setPalette(p);
    // The label passes its clicks to the row.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);

    // The ring goes round the row, box and label, in the room kept round
    // them: drawn on the box's own edges it would hide the box.
    FocusRing::ringAround(_checkbox, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(FocusRing::margin, FocusRing::margin, FocusRing::margin,
                            FocusRing::margin);
    row->setSpacing(4);
    row->addWidget(_checkbox);
    row->addWidget(_label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // clicked comes from user action and not from setChecked(), so the update inside flip() cannot
    // call flip() again.
    connect(_checkbox, &QCheckBox::clicked, this, [this] { flip(); });
}

void CheckboxLabel::mouseReleaseEvent(QMouseEvent *event) {
    // Letting go outside the row abandons the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        flip();
}

void CheckboxLabel::flip() {
    _value = !_value;
    {
        const QSignalBlocker quiet(_checkbox);
        // After a click on the box it has already toggled itself and this changes nothing; after a
        // click on the label this is what moves the tick. The blocker keeps the box from
        // signalling that change.
        _checkbox->setChecked(_value);
    }
    if (_onChanged)
        _onChanged(_value);
}
