#pragma once

#include <QFont>
#include <QMargins>
#include <QWidget>

#include <optional>

class ElidedLabel;
class GlyphIcon;

// An optional icon, a gap of 8 and a one-line text cut with an ellipsis; as
// wide as possible unless told to hug its content.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(std::optional<char32_t> icon, const QString &text, std::optional<QFont> style = {},
              bool hugContent = false, QMargins insets = {}, QWidget *parent = nullptr);

    GlyphIcon *icon() const { return _icon; }
    ElidedLabel *label() const { return _label; }

private:
    GlyphIcon *_icon = nullptr;
    ElidedLabel *_label;
};
