/*
 * Lays an optional glyph and an eliding text side by side in one row, and uses a single flag to
 * choose between filling the available width and hugging the content.
 */
#include "controls/IconLabel.h"

#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"

#include <QHBoxLayout>

IconLabel::IconLabel(std::optional<char32_t> icon, const QString &text, std::optional<QFont> style,
                     bool hugContent, QMargins insets, QWidget *parent)
    : QWidget(parent), _label(new ElidedLabel(text, this)) {
    _label->setObjectName(QStringLiteral("text"));
    if (style)
        _label->setFont(*style);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(insets);
    row->setSpacing(8);
    // Without an icon the pointer stays null, and no gap appears before the text.
    if (icon) {
        _icon = new GlyphIcon(*icon, this);
        _icon->setObjectName(QStringLiteral("icon"));
        row->addWidget(_icon);
    }
    // The stretch and the size policy go together: when filling, the text takes all the spare
    // width of the row.
    row->addWidget(_label, hugContent ? 0 : 1);
    setSizePolicy(hugContent ? QSizePolicy::Maximum : QSizePolicy::Expanding, QSizePolicy::Fixed);
}
