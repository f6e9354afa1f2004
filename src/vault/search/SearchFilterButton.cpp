/*
 * Wraps a single icon button in a widget of its own and hands it the press callback, so whoever
 * builds the widget decides what a press does.
 */
#include "vault/search/SearchFilterButton.h"

#include "controls/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"

#include <QHBoxLayout>

namespace {
constexpr char32_t searchGlyph = 0xE8B6;
} // namespace

SearchFilterButton::SearchFilterButton(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    // Without this the style's default layout margins would pad the button on every side.
    layout->setContentsMargins(0, 0, 0, 0);
    AppIconButton::Options options;
    options.icon = searchGlyph;
    options.buttonKey = QStringLiteral("search:query-filter");
    options.tooltip = AppContext::intlOf(parent).searchFilterTooltip();
    options.onPressed = std::move(onPressed);
    _button = new AppIconButton(options, this);
    layout->addWidget(_button);
}
