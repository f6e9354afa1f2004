/*
 * Sets up a wrapping label whose font is chosen from the text it is given.
 */
#include "controls/DetailsText.h"

#include "controls/StartAlignment.h"

#include "colors/TextStyles.h"

DetailsText::DetailsText(const QString &text, std::optional<QColor> color, QWidget *parent)
    : QLabel(text, parent) {
    // Markup in the text shows literally instead of being rendered.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(TextStyles::monoSmallFor(text));
    StartAlignment::apply(this);
    if (color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, *color);
        setPalette(p);
    } else {
        setForegroundRole(QPalette::PlaceholderText);
    }
}
