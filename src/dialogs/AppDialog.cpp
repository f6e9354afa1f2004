/*
 * Lays out a dialog as title, body and actions, and paints the rounded surface behind them. The
 * constructor taking a title text delegates to the one taking Options, which does all the
 * building. paintSurface() is static and takes its area, radius and fill as arguments, so other
 * widgets can draw the same surface.
 */
#include "dialogs/AppDialog.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "controls/StartAlignment.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QLabel *titleLabel(const QString &text) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    StartAlignment::apply(label);
    return label;
}

} // namespace

// Leaves the dialog not compact and without its own padding, so the body gets the default margins
// of 24, 16, 24 and 24.
AppDialog::AppDialog(const QString &title, QWidget *content, QList<QWidget *> actions,
                     QWidget *parent)
    : AppDialog(content, Options{titleLabel(title), std::move(actions), false, std::nullopt},
                parent) {}

AppDialog::AppDialog(QWidget *content, Options options, QWidget *parent)
    : QFrame(parent), _content(content) {
    setObjectName(QStringLiteral("dialog"));
    // The corners outside the rounded path are not painted, so no background may be filled in
    // there.
    setAttribute(Qt::WA_NoSystemBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (options.title) {
        // Overwrites the object name and font of a title widget handed in by the caller.
        options.title->setObjectName(QStringLiteral("dialog:title"));
        QFont font = options.title->font();
        font.setPixelSize(16);
        font.setWeight(QFont::Medium);
        options.title->setFont(font);
        auto *titleBox = new QVBoxLayout;
        titleBox->setContentsMargins(24, 24, 24, 0);
        titleBox->addWidget(options.title);
        layout->addLayout(titleBox);
    }
    // The body's bottom margin is smaller in a compact dialog.
    const QMargins padding = options.contentPadding.value_or(
        QMargins(24, options.title ? 16 : 20, 24, options.compact ? 16 : 24));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(padding);
    // The stretch gives spare height to the content, while title and actions keep theirs.
    body->addWidget(content, 1);
    layout->addLayout(body, 1);
    if (!options.actions.isEmpty()) {
        // Actions are stacked from top to bottom in list order; without any, the bottom margin is
        // the body's alone.
        auto *row = new QVBoxLayout;
        row->setContentsMargins(24, 0, 24, 24);
        row->setSpacing(8);
        for (QWidget *action : std::as_const(options.actions))
            row->addWidget(action);
        layout->addLayout(row);
    }
}

void AppDialog::paintSurface(QPainter &painter, const QRectF &area, qreal radius,
                             const QColor &fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The border's line lies inside the area.
    const QRectF edge = area.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(edge, radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(ThemeColors::current().theme().scheme.outlineVariant, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void AppDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintSurface(painter, QRectF(rect()), Theme::dialogBorderRadius,
                 palette().color(QPalette::Window));
}

void AppDialog::mousePressEvent(QMouseEvent *event) {
    // An accepted mouse event is not passed on to the parent widget.
    event->accept();
}

void AppDialog::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}
