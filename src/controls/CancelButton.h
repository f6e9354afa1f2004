#pragma once

#include "controls/AppIconButton.h"

// The cancel icon button; its tooltip is the caller's or the catalogue's "Cancel".
class CancelButton : public AppIconButton {
    Q_OBJECT
public:
    static constexpr char32_t glyph = 0xE888;

    explicit CancelButton(std::function<void()> onPressed, std::optional<QString> tooltip = {},
                          QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    std::optional<QString> _tooltip;
};
