/*
 * Makes one checkable button per chip in a wrapping layout and reports each change of state
 * through the caller's callback. Buttons are kept in the order of the chips, so the index
 * reported, the index in the given list and the one used to fetch a button are the same.
 */
#include "dialogs/FilterChipGroup.h"

#include "colors/ThemeColors.h"
#include "colors/ThemeStyleSheet.h"
#include "controls/FlowLayout.h"
#include "icons/GlyphIconEngine.h"

#include <QPushButton>

FilterChipGroup::FilterChipGroup(const QList<Chip> &chips,
                                 std::function<void(int index, bool selected)> onTap,
                                 QWidget *parent)
    : QWidget(parent) {
    auto *flow = new FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const QColor glyphColor = ThemeColors::current().textSecondary();
    for (int i = 0; i < chips.size(); ++i) {
        const Chip &chip = chips.at(i);
        auto *button = new QPushButton(chip.text, this);
        button->setObjectName(chip.key);
        button->setProperty(ThemeStyleSheet::variantProperty, ThemeStyleSheet::chip);
        button->setCheckable(true);
        // Set before the signal is connected, so a chip that starts selected is not reported.
        button->setChecked(chip.selected);
        button->setCursor(Qt::PointingHandCursor);
        // Zero stands for no glyph, and the chip then shows its text alone.
        if (chip.glyph) {
            button->setIcon(GlyphIconEngine::icon(chip.glyph, glyphColor));
            button->setIconSize(QSize(18, 18));
        }
        // Each button keeps its own copy of the callback and index. The signal also fires when
        // code changes the checked state, so a caller that calls setChecked on a chip gets the
        // callback too.
        connect(button, &QPushButton::toggled, this,
                [onTap, i](bool selected) { onTap(i, selected); });
        flow->addWidget(button);
        _buttons.append(button);
    }
}
