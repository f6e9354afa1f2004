/*
 * Draws wrapped plain text with QTextLayout. layOut() is the single place where lines are broken:
 * sizeHint() runs it with a practically unlimited width, heightForWidth() with the offered width
 * and paintEvent() with the real one, so measured and painted lines agree. No layout is kept
 * between calls; each one starts again from `_text`.
 */
#include "controls/WrappedText.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Wider than any line a screen shows: the text's natural width.
constexpr qreal unbounded = 1.0e6;

} // namespace

WrappedText::WrappedText(const QString &text, QWidget *parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the size policy announces it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

void WrappedText::setText(const QString &text) {
    // The text layout breaks lines at line separators only.
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    // Compares the converted form, since that is what `_text` holds; an unchanged text causes
    // neither a new layout pass nor a repaint.
    if (lines == _text)
        return;
    _text = lines;
    updateGeometry();
    update();
}

int WrappedText::layOut(QTextLayout &layout, qreal width) const {
    // The text layout takes alignments as they are drawn, not as they read.
    QTextOption option(Qt::AlignAbsolute |
                       (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setText(_text);
    layout.setFont(font());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the height is read, because it decides what falls on this
        // line. Each line is placed at the sum of the heights above it.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

QSize WrappedText::sizeHint() const {
    QTextLayout layout;
    const int height = layOut(layout, unbounded);
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
    // Rounds up and adds one pixel, so rounding cannot wrap the longest line at its own hint: 80.3
    // becomes 82. The height is at least one line of the font.
    return {int(std::ceil(widest)) + 1, qMax(height, fontMetrics().height())};
}

QSize WrappedText::minimumSizeHint() const {
    // One character a line at the least: the text then only grows taller.
    const QFontMetrics metrics = fontMetrics();
    // Capped by the hint, so a text narrower than an average character does not demand more than
    // it needs.
    return {qMin(metrics.averageCharWidth(), sizeHint().width()), metrics.height()};
}

int WrappedText::heightForWidth(int width) const {
    QTextLayout layout;
    // A width of zero or less is laid out as one pixel.
    return qMax(layOut(layout, qMax(width, 1)), fontMetrics().height());
}

void WrappedText::paintEvent(QPaintEvent *) {
    QTextLayout layout;
    layOut(layout, width());
    QPainter painter(this);
    // Enabled text takes the active colours even in an inactive window.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(0, 0));
}

void WrappedText::changeEvent(QEvent *event) {
    // Both changes can alter the measured size, so the parent layout must ask again; a new
    // direction also moves the lines to the other edge.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}
