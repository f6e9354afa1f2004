#pragma once

#include <QPalette>

struct Theme;

// The palette of a theme. Roles take these scheme colours:
//   Window, Base                      surface
//   WindowText, Text, ButtonText      on surface
//   PlaceholderText                   on surface variant (the secondary text colour)
//   AlternateBase, ToolTipBase, Light highest surface container
//   Button, Midlight                  chip colour
//   Mid                               outline variant
//   Dark                              outline
//   Highlight / HighlightedText       primary / on primary
//   Link / LinkVisited                primary / tertiary
//   BrightText                        error
//   ToolTipText                       on surface
// Disabled text is on surface at 38 % opacity, disabled buttons take the
// theme's disabled fill.
class ThemePalette {
public:
    static QPalette build(const Theme &theme);
};
