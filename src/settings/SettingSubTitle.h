#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include <optional>

// The look of a settings row's texts where it differs from the usual one
// (the danger zone's red rows).
struct SettingTextStyle {
    std::optional<QFont> font;
    std::optional<QColor> color;
};

// The line under a settings row's title: plain text, wrapping, in the
// secondary text colour unless a style says otherwise.
class SettingSubTitle : public QLabel {
    Q_OBJECT
public:
    explicit SettingSubTitle(const QString &text, std::optional<SettingTextStyle> style = {},
                             QWidget *parent = nullptr);
};
