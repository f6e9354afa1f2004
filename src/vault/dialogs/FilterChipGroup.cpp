/*
 * Builds one checkable button per chip and turns each change of its state into a call with the
 * chip's index. The group keeps the buttons but not the selection: subclasses map the index back
 * to their own item and update their list with toggled.
 */
#include "vault/dialogs/FilterChipGroup.h"

#include "colors/ThemeColors.h"
#include "colors/ThemeStyleSheet.h"
#include "controls/FlowLayout.h"
#include "icons/GlyphIconEngine.h"

#include <QPushButton>

namespace {
constexpr char32_t checkGlyph = 0xE5CA;
} // namespace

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
        button->setChecked(chip.selected);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        // A selected chip leads with a check mark, which tells it apart in
        // every theme; an unselected one with its own glyph, if any.
        const auto showState = [button, glyph = chip.glyph, glyphColor](bool selected) {
            // The check mark replaces the chip's own glyph, which returns on deselection.
            if (selected)
                button->setIcon(GlyphIconEngine::icon(
                    checkGlyph, button->palette().color(QPalette::HighlightedText)));
            else if (glyph)
                button->setIcon(GlyphIconEngine::icon(glyph, glyphColor));
            else
                button->setIcon(QIcon());
        };
        // The initial state is set before toggled is connected, so building the group reports
        // nothing, and the first icon has to be set by hand. Later, setChecked from code reports
        // just as a tap does.
        showState(chip.selected);
        connect(button, &QPushButton::toggled, this, [onTap, showState, i](bool selected) {
            showState(selected);
            onTap(i, selected);
        });
        flow->addWidget(button);
        _buttons.append(button);
    }
}
