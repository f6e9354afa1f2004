#pragma once

#include <QWidget>

// The three ways to add an account: create one here, connect to one on
// another device, or import a backup archive.
class NewAccountType : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t createGlyph = 0xEA4D;
    static constexpr char32_t connectGlyph = 0xE0DD;
    static constexpr char32_t importGlyph = 0xEB2C;

    explicit NewAccountType(QWidget *parent = nullptr);
};
