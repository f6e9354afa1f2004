#pragma once

#include "settings/SettingSubTitle.h"
#include "settings/SettingTile.h"

#include <optional>

// A settings row that runs an action: icon, title (one line, elided),
// subtitle and an optional trailing icon.
class ActionSetting : public SettingTile {
    Q_OBJECT
public:
    struct Options {
        QString title{};
        char32_t leading = 0;
        std::function<void()> onTap{};
        QString subTitle{};
        std::optional<char32_t> trailing{};
        std::optional<SettingTextStyle> textStyle{};
        std::optional<QColor> tileColor{};
        std::optional<QColor> hoverColor{};
        std::optional<QColor> splashColor{};
    };

    explicit ActionSetting(Options options, QWidget *parent = nullptr);

    // The one-line title the rows share: elided, in the style when given.
    static QWidget *titleLabel(const QString &text,
                               const std::optional<SettingTextStyle> &style = {});
    // A leading or trailing icon of a row, in the style's colour when given.
    static QWidget *icon(char32_t glyph, const std::optional<SettingTextStyle> &style = {});
};
