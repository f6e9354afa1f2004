#pragma once

#include <QFont>
#include <QString>

// The outlined symbol font that every icon of the application is drawn from.
// Icons are addressed by code point; the font ships inside the executable.
class IconFont {
public:
    // Registers the font with the application once; answers its family name,
    // or an empty text when it could not be loaded.
    static QString family();

    // The font at the given pixel size.
    static QFont font(int pixelSize);

    // The code point as text to draw in the font.
    static QString text(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

    // True when the font has a glyph for the code point.
    static bool hasGlyph(char32_t codePoint);
};
