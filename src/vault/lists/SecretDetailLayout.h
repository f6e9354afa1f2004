#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;
class QPalette;

// Where the parts of a secret's detail line go within a given width, and
// how they are painted: the folder label and the change time in a bar that
// wraps onto two lines when narrow, then the tags as chips in lines of their
// own. The list's painter and the SecretDetail widget share it, so a row
// and the view page show the same line. The folder and clock images take
// the colour of their text.
class SecretDetailLayout {
public:
    static constexpr int iconSize = 16;
    static constexpr int iconGap = 4;
    static constexpr int itemSpacing = 12;
    static constexpr int lineSpacing = 4;
    static constexpr int chipSpacing = 8;
    // Narrower than this, the folder label and the time take a line each.
    static constexpr int wrapBelow = 360;

    struct Content {
        // None when the folder is not among the account's: no folder label.
        std::optional<QString> folderName;
        QString time;
        QStringList tags; // empty unless tags are shown
    };

    SecretDetailLayout(Content content, int width, Qt::LayoutDirection direction);

    // The text style of the folder label, the time and the chips.
    static QFont textFont();
    // The style for one text: textFont(), except for text in a script whose
    // letters join (Arabic), which fixed-width cells and letter spacing
    // would tear apart.
    static QFont textFontFor(const QString &text);
    // The height of a detail line without tags at this width; rows without
    // tags are all this high.
    static int plainHeight(int width);
    // The text flag that keeps a person's text (a name, a tag) in its own
    // direction, so that its ellipsis stays at its end in either layout.
    static int ownDirection(const QString &text);
    // The time as the lists show it: local time in the interface language,
    // or nothing for a text that is no time.
    static QString formatTime(const QString &iso8601);

    int height() const { return _height; }
    // The folder label's area (icon and name) from the line's top-left
    // corner, mirrored for right-to-left; empty without a folder label.
    QRect folderRect() const { return visual(_folder); }
    QRect timeRect() const { return visual(_time); }
    const std::vector<QRect> &chipRects() const { return _chips; }

    // Paints at the origin with the palette's secondary text colour.
    void paint(QPainter *painter, const QPoint &origin, const QPalette &palette,
               bool folderAsLink = false) const;

private:
    QRect visual(const QRect &logical) const;
    void paintItem(QPainter *painter, const QRect &area, const QString &image, const QString &text,
                   const QColor &color, bool underline) const;

    Content _content;
    int _width;
    Qt::LayoutDirection _direction;
    QRect _folder;
    QRect _time;
    std::vector<QRect> _chips; // already mirrored
    int _height = 0;
};
