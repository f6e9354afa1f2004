#pragma once

#include <QString>

struct Theme;

// The application style sheet of a theme, laid over the Fusion style. It
// styles only what the palette cannot carry. Buttons choose their look with
// the dynamic property "variant" (set it before the button is first shown):
//   none        raised button
//   "outlined"  outlined button
//   "text"      text button
//   "chip"      chip (checkable for filter chips)
// A flat button (QPushButton::setFlat) is a text button too.
class ThemeStyleSheet {
public:
    static constexpr const char *variantProperty = "variant";
    static constexpr const char *outlined = "outlined";
    static constexpr const char *text = "text";
    static constexpr const char *chip = "chip";
    // The corner radius of push buttons, and of chips.
    static constexpr int buttonRadius = 20;
    static constexpr int chipRadius = 8;

    // The mark drawn inside a checked check box.
    static constexpr const char *checkMarkImage = ":/theme/check.png";

    static QString build(const Theme &theme);
};
