/*
 * Produces the style sheet text of a theme by filling the named placeholders of one template. The
 * build method first turns each colour and radius into text in a hash, then walks the template
 * once, copying everything else unchanged. The result is a plain string with the colours baked in,
 * so a changed theme needs a new build. Order inside the template matters: between rules of equal
 * specificity the later one wins, which is why pressed follows hover, and why a chip's disabled
 * rule follows its checked one.
 */
#include "colors/ThemeStyleSheet.h"

#include "colors/ColorAlpha.h"
#include "colors/Theme.h"
#include "colors/ThemeColors.h"

#include <QHash>

namespace {

// Opaque colours take the short #rrggbb form. That form has no alpha, so translucent ones are
// written as rgba() with the alpha on the 0 to 255 scale: white at alpha 97 becomes rgba(255, 255,
// 255, 97). Each arg() fills the lowest marker still left, so the calls must keep the order red,
// green, blue, alpha.
QString css(const QColor &c) {
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// The colour of `base` with `overlay` laid over it at the given opacity: the
// way state layers (hover, press) tint a filled control.
QColor blend(const QColor &base, const QColor &overlay, qreal opacity) {
    // Moves each channel from base towards overlay by the given share: #002b74 under white at 0.08
    // gives 20, 60 and 127, that is #143c7f. An opacity of 0 returns the base and 1 the overlay.
    auto mix = [opacity](int a, int b) { return qRound(a + (b - a) * opacity); };
    // The alpha of the base is kept, so tinting never changes how opaque a control is; the alpha
    // of the overlay is ignored.
    return QColor(mix(base.red(), overlay.red()), mix(base.green(), overlay.green()),
                  mix(base.blue(), overlay.blue()), base.alpha());
}

constexpr int kDisabledBorderAlpha = 31; // 12 %
constexpr int kProgressTrackAlpha = 61;  // 24 %

// Placeholders are {name}; every one of them is given below.
//
// The QComboBox rule: an open drop-down's list is drawn by the drop-down's own style as menu
// items, with the drop-down itself as the styled widget: its entries take
// their selection colours from the QComboBox rule, never from the list view's
// rules or palette, and without one the mark of the current or hovered entry
// is transparent.
constexpr auto kTemplate = R"(
QDialog {
    background-color: {surface};
    border-radius: {dialogRadius}px;
}
QStatusBar {
    background-color: {surface};
}
QPushButton {
    background-color: {raised};
    color: {raisedFg};
    border: none;
    border-radius: {buttonRadius}px;
    padding: 8px 24px;
    min-height: 24px;
}
QPushButton:hover {
    background-color: {raisedHover};
}
QPushButton:pressed {
    background-color: {raisedPressed};
}
QPushButton:disabled {
    background-color: {disabledFill};
    color: {raisedDisabledFg};
}
QPushButton[variant="outlined"] {
    background-color: transparent;
    color: {outlinedColor};
    border: 2px solid {outlinedColor};
    padding: 6px 22px;
}
QPushButton[variant="outlined"]:hover {
    background-color: {hover};
}
QPushButton[variant="outlined"]:pressed {
    background-color: {splash};
}
QPushButton[variant="outlined"]:disabled {
    background-color: transparent;
    color: {disabledText};
    border-color: {disabledBorder};
}
QPushButton[variant="text"] {
    background-color: transparent;
    color: {textButtonColor};
    border: none;
    padding: 8px 12px;
}
QPushButton[variant="text"]:hover {
    background-color: {hover};
}
QPushButton[variant="text"]:pressed {
    background-color: {splash};
}
QPushButton[variant="text"]:disabled {
    background-color: transparent;
    color: {disabledText};
}
QPushButton:flat,
QPushButton[flat="true"] {
    background-color: transparent;
    color: {textButtonColor};
    border: none;
    padding: 8px 12px;
}
QPushButton:flat:hover,
QPushButton[flat="true"]:hover {
    background-color: {hover};
}
QPushButton:flat:pressed,
QPushButton[flat="true"]:pressed {
    background-color: {splash};
}
QPushButton:flat:disabled,
QPushButton[flat="true"]:disabled {
    background-color: transparent;
    color: {disabledText};
}
QPushButton[variant="chip"] {
    background-color: {chip};
    color: {onSurface};
    border: 2px solid {divider};
    border-radius: {chipRadius}px;
    padding: 4px 14px;
    min-height: 20px;
}
QPushButton[variant="chip"]:hover {
    background-color: {chipHover};
}
QPushButton[variant="chip"]:checked {
    background-color: {accent};
    color: {buttonFg};
}
QPushButton[variant="chip"]:disabled {
    color: {disabledText};
    border-color: {disabledBorder};
}
QCheckBox {
    spacing: 8px;
}
QCheckBox::indicator,
QRadioButton::indicator {
    width: 14px;
    height: 14px;
    border: 2px solid {onSurfaceVariant};
    border-radius: 2px;
    background-color: transparent;
}
QRadioButton::indicator {
    border-radius: 9px;
}
QCheckBox::indicator:checked {
    background-color: {accent};
    border-color: {accent};
    image: url({checkMark});
}
QRadioButton::indicator:checked {
    border-color: {primary};
    background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
        stop: 0 {primary}, stop: 0.55 {primary}, stop: 0.6 transparent);
}
QCheckBox::indicator:disabled,
QRadioButton::indicator:disabled {
    border-color: {disabledText};
}
QCheckBox::indicator:checked:disabled {
    background-color: {disabledFill};
    border-color: transparent;
}
QComboBox {
    selection-background-color: {listSelection};
    selection-color: {onSurface};
}
QProgressBar {
    background-color: {progressTrack};
    color: {onSurface};
    border: none;
    border-radius: 2px;
    text-align: center;
}
QProgressBar::chunk {
    background-color: {progress};
    border-radius: 2px;
}
QMenu {
    background-color: {surface};
    color: {onSurface};
    border: 1px solid {outlineVariant};
    padding: 4px 0px;
}
QMenu::item {
    padding: 4px 22px 4px 14px;
    margin: 0px 4px;
    border: 2px solid transparent;
    border-radius: 4px;
    background-color: transparent;
}
QMenu::item:selected {
    background-color: {hover};
    border-color: {focusRing};
}
QMenu::item:disabled {
    color: {disabledText};
}
QMenu::separator {
    height: 1px;
    background-color: {divider};
    margin: 4px 0px;
}
)";

} // namespace

// The pixel sizes in the template hang together. A raised button is at least 24 + 2 * 8 = 40 high,
// so buttonRadius 20 rounds its ends fully. The outlined button reaches the same 40 with 24 + 2 *
// 6 + 2 * 2, its border taking the place of padding. A radio indicator is 14 + 2 * 2 = 18 across,
// and its radius of 9 makes it a circle. Change one of these numbers and its partners must follow.
QString ThemeStyleSheet::build(const Theme &theme) {
    const ColorScheme &s = theme.scheme;
    const ColorVariants &v = theme.variants;
    // The chip colour in the default theme and the accent colour in the others; the hover and
    // pressed fills below are tinted from it, so they follow that choice.
    const QColor raised = theme.raisedButtonBackground();

    // A key must match its placeholder exactly, because a name not found here stays in the output
    // with its braces. Some keys share a colour: hover and divider are both dividerColor, so
    // changing it alters menu separators and chip borders as well as the hover fill of text
    // buttons, outlined buttons and menu items. The focus ring is asked of a ThemeColors made for
    // this theme rather than of ThemeColors::current(), since the theme being built need not be
    // the one in force.
    const QHash<QString, QString> values{
        {QStringLiteral("surface"), css(s.surface)},
        {QStringLiteral("onSurface"), css(s.onSurface)},
        {QStringLiteral("onSurfaceVariant"), css(s.onSurfaceVariant)},
        {QStringLiteral("primary"), css(s.primary)},
        {QStringLiteral("outlineVariant"), css(s.outlineVariant)},
        {QStringLiteral("dialogRadius"), QString::number(Theme::dialogBorderRadius)},
        {QStringLiteral("buttonRadius"), QString::number(ThemeStyleSheet::buttonRadius)},
        {QStringLiteral("chipRadius"), QString::number(ThemeStyleSheet::chipRadius)},
        {QStringLiteral("raised"), css(raised)},
        {QStringLiteral("raisedFg"), css(v.buttonForegroundColor)},
        {QStringLiteral("raisedHover"), css(blend(raised, v.buttonForegroundColor, 0.08))},
        {QStringLiteral("raisedPressed"), css(blend(raised, v.buttonForegroundColor, 0.12))},
        {QStringLiteral("raisedDisabledFg"), css(theme.raisedButtonDisabledForeground())},
        {QStringLiteral("disabledFill"), css(theme.disabledFill())},
        {QStringLiteral("disabledText"), css(withAlpha(s.onSurface, kDisabledTextAlpha))},
        {QStringLiteral("disabledBorder"), css(withAlpha(s.onSurface, kDisabledBorderAlpha))},
        {QStringLiteral("outlinedColor"), css(QColor::fromRgba(Theme::outlinedButtonColor))},
        {QStringLiteral("textButtonColor"), css(QColor::fromRgba(Theme::textButtonColor))},
        {QStringLiteral("hover"), css(v.dividerColor)},
        {QStringLiteral("splash"), css(v.splashColor)},
        {QStringLiteral("chip"), css(v.chipColor)},
        {QStringLiteral("chipHover"), css(blend(v.chipColor, s.onSurface, 0.08))},
        {QStringLiteral("divider"), css(v.dividerColor)},
        {QStringLiteral("listSelection"), css(s.surfaceContainerHighest)},
        {QStringLiteral("focusRing"), css(ThemeColors(QString(), theme).focusRingColor())},
        {QStringLiteral("accent"), css(v.accentColor)},
        {QStringLiteral("buttonFg"), css(v.buttonForegroundColor)},
        {QStringLiteral("checkMark"), QString::fromLatin1(checkMarkImage)},
        {QStringLiteral("progress"), css(QColor::fromRgba(Theme::progressIndicatorColor))},
        {QStringLiteral("progressTrack"),
         css(withAlpha(QColor::fromRgba(Theme::progressIndicatorColor), kProgressTrackAlpha))},
    };

    const QString source = QString::fromLatin1(kTemplate);
    QString out;
    // The extra 512 characters are only headroom against reallocation; the string still grows if
    // the values need more.
    out.reserve(source.size() + 512);
    qsizetype pos = 0;
    while (pos < source.size()) {
        // Style sheet rules use the same braces as placeholders, so each opening brace is tried as
        // a placeholder. In the QDialog rule the first one pairs with the closing brace after
        // "surface", which yields a long name with a line break in it that the hash does not know;
        // the search then resumes one character on and finds {surface} itself.
        const qsizetype open = source.indexOf(QLatin1Char('{'), pos);
        const qsizetype close = open < 0 ? -1 : source.indexOf(QLatin1Char('}'), open);
        // Without another complete pair nothing is left to replace: the tail, such as the closing
        // brace of the last rule, is copied whole.
        if (open < 0 || close < 0) {
            out += source.mid(pos);
            break;
        }
        const QString name = source.mid(open + 1, close - open - 1);
        const auto found = values.constFind(name);
        // The text before the brace is copied in either case; only the brace and what follows it
        // are handled differently.
        out += source.mid(pos, open - pos);
        // Rule braces are left as they are; only known names are replaced.
        if (found != values.cend()) {
            // The value goes straight to the output and is not scanned again, so braces inside a
            // value would not be expanded.
            out += *found;
            pos = close + 1;
        } else {
            // Only the brace is passed over, not the text up to the closing one: skipping further
            // would miss a placeholder nested in the rule.
            out += QLatin1Char('{');
            pos = open + 1;
        }
    }
    return out;
}
