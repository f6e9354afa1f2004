/*
 * Sets the font of an elided one-line title when it is built.
 */
#include "icons/AppBarText.h"

#include "colors/TextStyles.h"

AppBarText::AppBarText(const QString &text, std::optional<QFont> style, QWidget *parent)
    : ElidedLabel(text, parent) {
    setFont(style.value_or(TextStyles::titleMedium()));
}
