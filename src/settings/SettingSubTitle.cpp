#include "settings/SettingSubTitle.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/StartAlignment.h"

SettingSubTitle::SettingSubTitle(const QString &text, std::optional<SettingTextStyle> style,
                                 QWidget *parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral("subtitle"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const SettingTextStyle given = style.value_or(SettingTextStyle{});
    setFont(given.font.value_or(TextStyles::bodySmall()));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, given.color.value_or(ThemeColors::current().textSecondary()));
    setPalette(p);
    StartAlignment::apply(this);
}
