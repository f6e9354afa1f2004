/*
 * Builds each font of the type scale from the application font by way of one helper, which sets
 * pixel size, weight and letter spacing; the monospaced fonts start from those results and swap
 * the families. Nothing is cached, so a change of application font or default locale shows only in
 * fonts requested afterwards.
 */
#include "colors/TextStyles.h"

#include <QGuiApplication>
#include <QLocale>

#include <algorithm>

namespace {
// Spacing letters apart breaks the joins of a cursive script: Arabic text
// keeps the font's own spacing.
qreal spacingFor(qreal letterSpacing) {
    // The default locale decides here, not the text that will be drawn.
    return QLocale().script() == QLocale::ArabicScript ? 0 : letterSpacing;
}

QFont scaled(int pixelSize, QFont::Weight weight, qreal letterSpacing) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacingFor(letterSpacing));
    return font;
}
} // namespace

QFont TextStyles::titleMedium() {
    return scaled(16, QFont::Medium, 0.15);
}

QFont TextStyles::titleSmall() {
    return scaled(14, QFont::Medium, 0.1);
}

QFont TextStyles::bodyMedium() {
    return scaled(14, QFont::Normal, 0.25);
}

QFont TextStyles::bodySmall() {
    return scaled(12, QFont::Normal, 0.4);
}

QStringList TextStyles::monospaceFamilies() {
    return {QStringLiteral("Consolas"), QStringLiteral("RobotoMono"), QStringLiteral("Menlo"),
            QStringLiteral("Monaco"), QStringLiteral("Courier")};
}

QFont TextStyles::monospace(QFont base) {
    base.setFamilies(monospaceFamilies());
    base.setStyleHint(QFont::Monospace);
    base.setFixedPitch(true);
    return base;
}

QFont TextStyles::textFieldStyle(bool monospace) {
    const QFont body = bodyMedium();
    return monospace ? TextStyles::monospace(body) : body;
}

QFont TextStyles::monoSmall() {
    return monospace(bodySmall());
}

QFont TextStyles::monoSmallFor(const QString &text) {
    // One joining letter anywhere is enough; empty text has none and gets the monospaced font.
    const bool joins = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        switch (c.script()) {
        case QChar::Script_Arabic:
        case QChar::Script_Syriac:
        case QChar::Script_Nko:
        case QChar::Script_Mandaic:
        case QChar::Script_Mongolian:
            return true;
        default:
            return false;
        }
    });
    if (!joins)
        return monoSmall();
    QFont font = bodySmall();
    // Needed even after spacingFor: Arabic text under an English locale would otherwise keep the
    // 0.4 of bodySmall.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

QFont TextStyles::resized(QFont base, qreal factor) {
    // pixelSize() is -1 for a font sized in points. Pixel sizes are whole and must stay above
    // zero, hence the rounding and the floor: 14 at 1.25 gives 18, while 12 at 0.01 rounds to 0
    // and becomes 1.
    if (base.pixelSize() > 0)
        base.setPixelSize(qMax(1, qRound(base.pixelSize() * factor)));
    else
        base.setPointSizeF(base.pointSizeF() * factor);
    return base;
}
