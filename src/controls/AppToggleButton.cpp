/*
 * Builds a row of equally wide, clickable segments, one around each child widget. The constructor
 * fixes each segment's look from its flag and connects its click to the shared callback with its
 * index. Every resize runs place(), which divides the width through buttonWidth() and positions
 * the segments by hand, without a layout. sizeHint() adds the same border allowance that
 * buttonWidth() takes off, so the two must change together.
 */
#include "controls/AppToggleButton.h"

#include "colors/ThemeColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int borderWidth = 2;
constexpr int cornerRadius = 4;

// One segment of the bar: the child drawn over a bordered, maybe filled box.
class ToggleSegment : public QAbstractButton {
public:
    ToggleSegment(QWidget *child, bool selected, QWidget *parent)
        : QAbstractButton(parent), _selected(selected) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(child, 0, Qt::AlignCenter);
        // Without this the child would receive the press itself and the segment might never report
        // a click.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The selected button's content takes the secondary text colour.
        if (selected)
            child->setForegroundRole(QPalette::PlaceholderText);
    }

    QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QSize(48, 40)); }

protected:
    void paintEvent(QPaintEvent *) override {
        const ThemeColors colors = ThemeColors::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the path, so moving the path in by half its width keeps the whole
        // stroke inside the widget.
        const QRectF box = QRectF(rect()).adjusted(borderWidth / 2.0, borderWidth / 2.0,
                                                   -borderWidth / 2.0, -borderWidth / 2.0);
        QPainterPath shape;
        shape.addRoundedRect(box, cornerRadius, cornerRadius);
        if (_selected || underMouse() || hasFocus())
            painter.fillPath(shape, colors.focusColor());
        painter.setPen(
            QPen(_selected ? colors.textSecondary() : colors.borderColor(), borderWidth));
        painter.drawPath(shape);
    }

private:
    bool _selected;
};

} // namespace

AppToggleButton::AppToggleButton(QList<QWidget *> children,
                                 std::function<void(int, bool)> onPressed, QList<bool> isSelected,
                                 QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)), _flags(std::move(isSelected)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int i = 0; i < children.size(); ++i) {
        // A flag list shorter than the children counts as false for the rest.
        const bool flag = i < _flags.size() && _flags[i];
        auto *button = new ToggleSegment(children[i], flag, this);
        button->setObjectName(QStringLiteral("toggle-%1").arg(i));
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            if (_onPressed)
                _onPressed(i, i < _flags.size() && _flags[i]);
        });
        _buttons.append(button);
    }
}

int AppToggleButton::buttonWidth(int availableWidth, int count) {
    if (count <= 0)
        return 0;
    // For 300 pixels and 3 buttons the borders take 9, and 291 / 3 gives 97 each. The division
    // rounds down, so up to count - 1 pixels stay free at the end, and a bar too narrow for its
    // borders gives 0.
    return qMax(0, (availableWidth - (2 * count + 3)) / count);
}

QSize AppToggleButton::sizeHint() const {
    int width = 0;
    int height = 40;
    for (QAbstractButton *button : _buttons) {
        width += button->sizeHint().width();
        height = qMax(height, button->sizeHint().height());
    }
    return {width + 2 * int(_buttons.size()) + 3, height};
}

void AppToggleButton::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void AppToggleButton::place() {
    const int each = buttonWidth(width(), int(_buttons.size()));
    // The bar's borders take 2 per button and 3 in all; the buttons share the rest.
    int x = 1;
    for (QAbstractButton *button : _buttons) {
        // Right-to-left mirrors the position: in a bar of 300 with buttons of 97, the first one
        // starts at 300 - 1 - 97 = 202 instead of 1.
        const int left = layoutDirection() == Qt::RightToLeft ? width() - x - each : x;
        button->setGeometry(left, 0, each, height());
        x += each + 2;
    }
}
