/*
 * Passes ordinary text through and escapes markup-like text, keeping its line breaks and spaces.
 */
#include "controls/PlainToolTip.h"

#include <QTextDocument>

QString plainToolTip(const QString &text) {
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped());
}
