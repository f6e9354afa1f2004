/*
 * Builds a clickable tile from an icon, two labels and a chevron, and navigates to the stored
 * location when clicked. The button draws only its background, in a fill chosen from its pressed,
 * hover and focus state, and the child widgets draw the rest over it. Hover is tracked by hand in
 * _hovered through the enter and leave events.
 */
#include "onboarding/AccountTypeButton.h"

#include "colors/ThemeColors.h"
#include "icons/GlyphIcon.h"
#include "model/ports/AppNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr char32_t chevronGlyph = 0xE5CC;
constexpr char32_t chevronGlyphRtl = 0xE5CB;

// Plain text keeps characters that look like markup as they are. Mouse events pass through the
// label, so a press on the words is a press on the tile.
QLabel *plainLabel(const QString &text, const QString &key, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

AccountTypeButton::AccountTypeButton(const QString &key, const QString &title,
                                     const QString &subtitle, char32_t icon, QString location,
                                     QWidget *parent)
    : QAbstractButton(parent), _location(std::move(location)) {
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The button's own text stays unset because the labels carry the words, so assistive tools get
    // the title from here.
    setAccessibleName(title);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    auto *leading = new GlyphIcon(icon, this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(leading, 0, Qt::AlignVCenter);

    // Created without a parent; addLayout() below hands it over to the row.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(title, QStringLiteral("account-type:title"), this));
    QLabel *below = plainLabel(subtitle, QStringLiteral("account-type:subtitle"), this);
    QPalette secondary = below->palette();
    secondary.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    below->setPalette(secondary);
    texts->addWidget(below);
    row->addLayout(texts, 1);

    // The glyph follows the layout direction, so that the chevron points to the end edge in both
    // directions.
    auto *chevron =
        new GlyphIcon(layoutDirection() == Qt::RightToLeft ? chevronGlyphRtl : chevronGlyph, this);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);

    connect(this, &QAbstractButton::clicked, this,
            [this] { AppNavigator::navigate(this, _location); });
}

QSize AccountTypeButton::sizeHint() const {
    return layout()->sizeHint();
}

QSize AccountTypeButton::minimumSizeHint() const {
    return layout()->minimumSize();
}

void AccountTypeButton::paintEvent(QPaintEvent *) {
    const ThemeColors colors = ThemeColors::current();
    QColor fill = colors.surface1();
    // Pressed is tested first: a tile held down with the mouse is hovered as well and would
    // otherwise show no change. Hover and keyboard focus share one fill.
    if (isDown())
        fill = colors.surface3();
    else if (_hovered || hasFocus())
        fill = colors.focusColor();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(tile, fill);
}

void AccountTypeButton::enterEvent(QEnterEvent *event) {
    _hovered = true;
    // paintEvent() reads _hovered, so each change of the flag has to ask for a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void AccountTypeButton::leaveEvent(QEvent *event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
