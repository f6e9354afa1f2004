#pragma once

#include <QFont>
#include <QStringList>

// The type scale of the application, built on the application font, and the
// style helpers of text fields.
class TextStyles {
public:
    static QFont titleMedium();
    static QFont titleSmall();
    static QFont bodyMedium();
    static QFont bodySmall();

    // Fonts tried, in order, for monospaced text; the style hint lets the
    // system pick its own fixed-pitch font when none of them is installed.
    static QStringList monospaceFamilies();
    static QFont monospace(QFont base);
    // The font `factor` times as large, whether its size is set in pixels
    // (the type scale above) or in points.
    static QFont resized(QFont base, qreal factor);

    // The font of text fields: body-medium, monospaced when asked.
    static QFont textFieldStyle(bool monospace);
    // Small monospaced text (hashes, keys, addresses).
    static QFont monoSmall();
    // monoSmall for `text`, unless it holds a script whose letters join
    // (Arabic): fixed-width cells and letter spacing would tear those apart,
    // so such text takes the small body font without letter spacing.
    static QFont monoSmallFor(const QString &text);

    // Extra width added to the border of button cells; tablets draw thinner.
    static int buttonCellBorderWidthOffset(bool isTablet) { return isTablet ? -4 : 2; }
};
