#include "onboarding/FeatureChips.h"

#include "colors/ThemeColors.h"
#include "controls/FlowLayout.h"
#include "controls/StartAlignment.h"
#include "icons/GlyphIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// One feature on the first surface colour, with rounded ends.
class Chip : public QWidget {
public:
    Chip(char32_t icon, const QString &name, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("account-setup:chip"));
        setMinimumWidth(FeatureChips::chipMinWidth);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 16, 8);
        row->setSpacing(8);
        auto *glyph = new GlyphIcon(icon, this);
        glyph->setPixelSize(20);
        row->addWidget(glyph);
        auto *label = new QLabel(name, this);
        label->setTextFormat(Qt::PlainText);
        // Beside the icon in both directions: an application's Latin name
        // in a right-to-left page would otherwise stick to the far end.
        StartAlignment::apply(label);
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = height() / 2.0;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, ThemeColors::current().surface1());
    }
};

QWidget *chipColumn(const QList<FeatureChips::Feature> &features, QWidget *parent) {
    auto *column = new QWidget(parent);
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const FeatureChips::Feature &feature : features)
        rows->addWidget(new Chip(feature.first, feature.second, column));
    return column;
}
} // namespace

FeatureChips::FeatureChips(const QList<Feature> &first, const QList<Feature> &second,
                           QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("account-setup:chips"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QWidget(this);
    auto *flow = new FlowLayout(columns, 16, 8);
    QWidget *left = chipColumn(first, columns);
    QWidget *right = chipColumn(second, columns);
    flow->addWidget(left);
    flow->addWidget(right);
    // Wide enough for both columns side by side, in the middle; narrower
    // pages wrap the second under the first.
    const int column =
        std::max({left->sizeHint().width(), right->sizeHint().width(), chipMinWidth});
    columns->setMaximumWidth(2 * column + 16);
    left->setMinimumWidth(column);
    right->setMinimumWidth(column);
    outer->addStretch(1);
    outer->addWidget(columns, 100);
    outer->addStretch(1);
}
