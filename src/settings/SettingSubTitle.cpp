#include "settings/SettingSubTitle.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/StartAlignment.h"
#include "controls/ThemedTextColor.h"

SettingSubTitle::SettingSubTitle(const QString &text, std::optional<SettingTextStyle> style,
                                 QWidget *parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral("subtitle"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const SettingTextStyle given = style.value_or(SettingTextStyle{});
    setFont(given.font.value_or(TextStyles::bodySmall()));
    // The style's colour, else the secondary text colour of the theme in
    // force (a page kept while the theme changes takes the new one).
    ThemedTextColor::apply(this, [color = given.color] {
        return color.value_or(ThemeColors::current().textSecondary());
    });
    StartAlignment::apply(this);
}
