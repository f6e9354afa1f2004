#include "controls/ViewToggleIcon.h"

#include "colors/ThemeColors.h"
#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>

namespace {
AppIconButton::Options options(std::function<void(bool)> onToggle, bool isSelected,
                               std::optional<QColor> color) {
    AppIconButton::Options o;
    o.icon = ViewToggleIcon::showGlyph;
    o.selectedIcon = ViewToggleIcon::hideGlyph;
    o.isSelected = isSelected;
    o.onToggle = std::move(onToggle);
    // The icon keeps its colour while selected: the glyph says it.
    o.selectedColor = color.value_or(ThemeColors::current().textSecondary());
    // Out of the Tab order: the keyboard shows a value from the cell's menu.
    o.skipTraversal = true;
    o.color = color;
    return o;
}
} // namespace

ViewToggleIcon::ViewToggleIcon(std::function<void(bool)> onToggle, bool isSelected,
                               std::optional<QColor> color, QWidget *parent)
    : AppIconButton(options(std::move(onToggle), isSelected, color), parent) {
    retranslate();
}

void ViewToggleIcon::changeEvent(QEvent *event) {
    AppIconButton::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        retranslate();
}

void ViewToggleIcon::retranslate() {
    const AppLocalizations &texts = controlCatalogue(this);
    setTooltips(texts.showTooltip(), texts.hideTooltip());
}
