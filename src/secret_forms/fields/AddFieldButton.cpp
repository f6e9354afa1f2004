#include "secret_forms/fields/AddFieldButton.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr char32_t addGlyph = 0xE145;
constexpr int borderWidth = 2;
constexpr int cornerRadius = 4;
constexpr int padding = 12;
} // namespace

AddFieldButton::AddFieldButton(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("secret:add-field"));
    const AppLocalizations &texts = controlCatalogue(parent);
    setToolTip(texts.addFieldTooltip());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    auto *text = new QLabel(texts.addCustomField(), this);
    text->setTextFormat(Qt::PlainText);
    text->setFont(TextStyles::bodySmall());
    QPalette secondary = text->palette();
    secondary.setColor(QPalette::WindowText, ThemeColors::current().textSecondary());
    text->setPalette(secondary);
    row->addWidget(text, 1);
    row->addWidget(new GlyphIcon(addGlyph, this));
}

void AddFieldButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::current();
    QPen pen(hasFocus() ? colors.focusColor() : colors.borderColor(), borderWidth);
    painter.setPen(pen);
    painter.setBrush(colors.surface1());
    const qreal inset = borderWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius,
                            cornerRadius);
}

void AddFieldButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onTap) {
        _onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AddFieldButton::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (_onTap)
            _onTap();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
