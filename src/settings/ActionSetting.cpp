/*
 * Turns plain options into the widgets of a settings row and hands them to SettingTile, which lays
 * them out. A leading glyph of 0, an empty subtitle or an unset trailing glyph becomes a null
 * widget, and the tile then leaves that part out. titleLabel and icon are static because they run
 * while the base's arguments are still being built.
 */
#include "settings/ActionSetting.h"

#include "colors/TextStyles.h"
#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"

ActionSetting::ActionSetting(Options options, QWidget *parent)
    : SettingTile(
          SettingTile::Options{
              .title = titleLabel(options.title, options.textStyle),
              .leading = options.leading ? icon(options.leading, options.textStyle) : nullptr,
              .onTap = std::move(options.onTap),
              .subTitle = options.subTitle.isEmpty()
                              ? nullptr
                              : new SettingSubTitle(options.subTitle, options.textStyle),
              .trailing = options.trailing ? icon(*options.trailing, options.textStyle) : nullptr,
              .tileColor = options.tileColor,
              .hoverColor = options.hoverColor,
              .splashColor = options.splashColor,
          },
          parent) {}

QWidget *ActionSetting::titleLabel(const QString &text,
                                   const std::optional<SettingTextStyle> &style) {
    auto *title = new ElidedLabel(text);
    title->setObjectName(QStringLiteral("title"));
    // Clicks on the text must reach the tile, which handles press and release itself.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setFont(style && style->font ? *style->font : TextStyles::bodyMedium());
    if (style && style->color) {
        // Starts from the label's own palette, so only the text colour changes.
        QPalette p = title->palette();
        p.setColor(QPalette::WindowText, *style->color);
        title->setPalette(p);
    }
    return title;
}

QWidget *ActionSetting::icon(char32_t glyph, const std::optional<SettingTextStyle> &style) {
    auto *shown = new GlyphIcon(glyph);
    if (style && style->color)
        shown->setColor(*style->color);
    return shown;
}
