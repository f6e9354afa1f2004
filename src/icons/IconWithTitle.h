#pragma once

#include <QFont>
#include <QWidget>
#include <optional>

class AppBarText;
class GlyphIcon;

// An icon and, 8 pixels after it, a title that ellipsizes when the row gets
// less room than it asks for. Control keys: "icon", "title".
class IconWithTitle : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `icon`.
    IconWithTitle(GlyphIcon *icon, const QString &title, std::optional<QFont> style = std::nullopt,
                  QWidget *parent = nullptr);

    GlyphIcon *icon() const { return _icon; }
    AppBarText *title() const { return _title; }

private:
    GlyphIcon *_icon;
    AppBarText *_title;
};
