#include "onboarding/ThemePreview.h"

#include "controls/BorderBox.h"
#include "controls/FocusRing.h"
#include "controls/HorizontalRule.h"
#include "onboarding/DiagonalDividerPainter.h"
#include "onboarding/ThemeSkeletonRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QColor withAlpha(QRgb rgb, int alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlpha(alpha);
    return color;
}

// The theme's page in small: its background with the top corners rounded,
// and the bars in front.
class ThemePicture : public QWidget {
public:
    ThemePicture(const QString &themeId, const QColor &bars, QWidget *parent)
        : QWidget(parent), _themeId(themeId) {
        setObjectName(QStringLiteral("theme-preview:picture"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(0);
        column->addWidget(new ThemeSkeletonRow(bars, ThemePreview::cardWidth, false, this));
        column->addSpacing(20);
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                column->addSpacing(8);
            column->addWidget(new ThemeSkeletonRow(bars, std::nullopt, true, this));
        }
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        const qreal r = ThemePreview::radius;
        QPainterPath shape;
        shape.moveTo(area.bottomLeft());
        shape.lineTo(area.left(), area.top() + r);
        shape.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 180, -90);
        shape.lineTo(area.right() - r, area.top());
        shape.arcTo(QRectF(area.right() - 2 * r, area.top(), 2 * r, 2 * r), 90, -90);
        shape.lineTo(area.bottomRight());
        shape.closeSubpath();
        painter.setClipPath(shape);
        if (_themeId == QStringLiteral("system")) {
            DiagonalDividerPainter(
                withAlpha(ThemePreview::darkBackground, ThemePreview::pictureAlpha),
                withAlpha(ThemePreview::lightBackground, ThemePreview::pictureAlpha))
                .paint(painter, area);
        } else {
            painter.fillRect(area, QColor::fromRgba(_themeId == QStringLiteral("dark")
                                                        ? ThemePreview::darkBackground
                                                        : ThemePreview::lightBackground));
        }
    }

private:
    QString _themeId;
};
} // namespace

QColor ThemePreview::barColor(const QString &themeId, bool systemPrefersDark) {
    const bool darkLook = themeId == QStringLiteral("dark") ||
                          (themeId == QStringLiteral("system") && systemPrefersDark);
    return withAlpha(darkLook ? barsOnDark : barsOnLight, pictureAlpha);
}

ThemePreview::ThemePreview(std::function<void(const QString &)> onChoose, const QString &label,
                           const QString &themeId, bool selected, bool systemPrefersDark,
                           QWidget *parent)
    : QWidget(parent), _onChoose(std::move(onChoose)), _themeId(themeId) {
    setObjectName(QStringLiteral("theme-preview:") + themeId);
    setFixedWidth(cardWidth);
    setCursor(Qt::PointingHandCursor);

    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ThemePicture(themeId, barColor(themeId, systemPrefersDark), card));
    column->addWidget(new HorizontalRule(0, std::nullopt, card));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 12, 4);
    row->setSpacing(4);
    _radio = new QRadioButton(card);
    _radio->setObjectName(QStringLiteral("theme-preview:radio"));
    // Each card is a group of its own: the page decides which one is on.
    _radio->setAutoExclusive(false);
    _radio->setChecked(selected);
    _radio->setAccessibleName(label);
    // The focus shows round the whole card, the radio being its only stop.
    FocusRing::ringAround(_radio, this);
    FocusRing::setCornerRadius(this, radius);
    connect(_radio, &QRadioButton::clicked, this, [this] {
        // The radio shows the page's choice, not the click.
        _radio->setChecked(!_radio->isChecked());
        if (_onChoose)
            _onChoose(_themeId);
    });
    row->addWidget(_radio);
    auto *text = new QLabel(card);
    text->setObjectName(QStringLiteral("theme-preview:label"));
    text->setTextFormat(Qt::PlainText);
    const int room = cardWidth - 2 * BorderBox::borderWidth - 8 - 12 - 4 - 24;
    text->setText(text->fontMetrics().elidedText(label, Qt::ElideRight, room));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text, 1);
    column->addLayout(row);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BorderBox(card, std::nullopt, radius, {}, this));
}

bool ThemePreview::isSelected() const {
    return _radio->isChecked();
}

void ThemePreview::setSelected(bool selected) {
    _radio->setChecked(selected);
}

void ThemePreview::takeFocus() {
    _radio->setFocus(Qt::OtherFocusReason);
}

void ThemePreview::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onChoose)
        _onChoose(_themeId);
    QWidget::mouseReleaseEvent(event);
}
