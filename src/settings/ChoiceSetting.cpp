#include "settings/ChoiceSetting.h"

#include "colors/ThemeColors.h"

namespace {
constexpr char32_t checkGlyph = 0xE5CA;
} // namespace

ChoiceSetting::ChoiceSetting(const QString &title, const QString &subTitle, bool selected,
                             std::function<void()> onTap, QWidget *parent)
    : ActionSetting(options(title, subTitle, selected, std::move(onTap)), parent),
      _selected(selected) {
    setProperty("selected", selected);
}

ActionSetting::Options ChoiceSetting::options(const QString &title, const QString &subTitle,
                                              bool selected, std::function<void()> onTap) {
    Options row{.title = title, .onTap = std::move(onTap), .subTitle = subTitle};
    if (selected) {
        row.trailing = checkGlyph;
        row.tileColor = ThemeColors::current().surface3();
    }
    return row;
}
