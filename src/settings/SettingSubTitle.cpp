#include "settings/SettingSubTitle.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/StartAlignment.h"

#include <QEvent>

SettingSubTitle::SettingSubTitle(const QString &text, std::optional<SettingTextStyle> style,
                                 QWidget *parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral("subtitle"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const SettingTextStyle given = style.value_or(SettingTextStyle{});
    setFont(given.font.value_or(TextStyles::bodySmall()));
    _color = given.color;
    applyColor();
    StartAlignment::apply(this);
}

void SettingSubTitle::applyColor() {
    const QColor color = _color.value_or(ThemeColors::current().textSecondary());
    if (palette().color(QPalette::WindowText) == color)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

bool SettingSubTitle::event(QEvent *event) {
    const bool handled = QLabel::event(event);
    // A page kept while the theme changes (the settings list under the
    // theme page) takes the new theme's colour, not the one it was made in.
    if (event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::PaletteChange)
        applyColor();
    return handled;
}
