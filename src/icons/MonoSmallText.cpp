#include "icons/MonoSmallText.h"

#include "colors/TextStyles.h"

MonoSmallText::MonoSmallText(const QString &text, Qt::TextElideMode overflow, QWidget *parent)
    : ElidedLabel(text, parent) {
    setFont(TextStyles::monoSmallFor(text));
    setElideMode(overflow);
}
