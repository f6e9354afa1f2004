#pragma once

#include <QColor>
#include <QWidget>

// One glyph of the application's icon font, drawn square at a pixel size.
// Without a colour of its own it draws in the secondary text colour of its
// palette, so it follows theme changes.
class GlyphIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultPixelSize = 24;
    // Shown for a value that has no icon of its own.
    static constexpr char32_t unknownGlyph = 0xE887;

    explicit GlyphIcon(char32_t codePoint, QWidget *parent = nullptr);

    char32_t codePoint() const { return _codePoint; }
    void setCodePoint(char32_t codePoint);

    // An invalid colour returns the icon to the palette's secondary text colour.
    void setColor(const QColor &color);
    QColor color() const;

    int pixelSize() const { return _pixelSize; }
    void setPixelSize(int pixelSize);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char32_t _codePoint;
    QColor _color;
    int _pixelSize = defaultPixelSize;
};
