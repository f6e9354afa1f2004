/*
 * Gives an eliding label the font of page titles.
 */
#include "controls/PageTitle.h"

#include "colors/TextStyles.h"

PageTitle::PageTitle(const QString &title, QWidget *parent) : ElidedLabel(title, parent) {
    setFont(TextStyles::titleSmall());
}
