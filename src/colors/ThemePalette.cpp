/*
 * Translates a theme's colours into a QPalette in two passes. The first gives the active, inactive
 * and disabled groups the same colours; the second overwrites the roles that must look different
 * when disabled. The passes cannot be swapped, since the first would wipe out the disabled
 * colours.
 */
#include "colors/ThemePalette.h"

#include "colors/ColorAlpha.h"
#include "colors/Theme.h"

namespace {
// About 12 % of 255.
constexpr int kDisabledHighlightAlpha = 31;
} // namespace

QPalette ThemePalette::build(const Theme &theme) {
    // Theme::fromThemeData calls this while the theme is still being filled: scheme, variants and
    // the default flag are set, but palette and styleSheet are not, so they must not be read here.
    const ColorScheme &s = theme.scheme;
    const ColorVariants &v = theme.variants;

    QPalette p;
    // Naming the groups one by one keeps an unfocused window, which uses Inactive, in the same
    // colours as the active one.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, s.surface);
        p.setColor(group, QPalette::Base, s.surface);
        p.setColor(group, QPalette::WindowText, s.onSurface);
        p.setColor(group, QPalette::Text, s.onSurface);
        p.setColor(group, QPalette::ButtonText, s.onSurface);
        p.setColor(group, QPalette::PlaceholderText, s.onSurfaceVariant);
        p.setColor(group, QPalette::AlternateBase, s.surfaceContainerHighest);
        p.setColor(group, QPalette::ToolTipBase, s.surfaceContainerHighest);
        p.setColor(group, QPalette::ToolTipText, s.onSurface);
        p.setColor(group, QPalette::Light, s.surfaceContainerHighest);
        p.setColor(group, QPalette::Button, v.chipColor);
        p.setColor(group, QPalette::Midlight, v.chipColor);
        p.setColor(group, QPalette::Mid, s.outlineVariant);
        p.setColor(group, QPalette::Dark, s.outline);
        p.setColor(group, QPalette::Shadow, QColor(Qt::black));
        p.setColor(group, QPalette::Highlight, s.primary);
        p.setColor(group, QPalette::HighlightedText, s.onPrimary);
        p.setColor(group, QPalette::Link, s.primary);
        p.setColor(group, QPalette::LinkVisited, s.tertiary);
        p.setColor(group, QPalette::BrightText, s.error);
    }

    // The text colour is thinned rather than replaced by a grey, so it suits dark and light
    // surfaces alike: white text becomes white at alpha 97.
    const QColor disabledText = withAlpha(s.onSurface, kDisabledTextAlpha);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, theme.disabledFill());
    // A selection in a disabled view stays visible as a faint tint of the text colour instead of
    // the primary colour.
    p.setColor(QPalette::Disabled, QPalette::Highlight,
               withAlpha(s.onSurface, kDisabledHighlightAlpha));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}
