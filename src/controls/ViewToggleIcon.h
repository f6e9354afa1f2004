#pragma once

#include "controls/AppIconButton.h"

// Shows or hides a secret: the visibility icon, and the crossed-out one while
// the secret is shown. Left out of Tab so typing moves from field to field.
class ViewToggleIcon : public AppIconButton {
    Q_OBJECT
public:
    static constexpr char32_t showGlyph = 0xE8F4;
    static constexpr char32_t hideGlyph = 0xE8F5;

    ViewToggleIcon(std::function<void(bool)> onToggle, bool isSelected,
                   std::optional<QColor> color = {}, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
};
