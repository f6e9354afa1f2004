#pragma once

#include <QPushButton>

// "Add account", going to the new-account pages: large (raised, with the add
// icon) on the launch page, a text button elsewhere.
class AddAccountButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr char32_t addGlyph = 0xE145;

    explicit AddAccountButton(bool large, QWidget *parent = nullptr);
};
