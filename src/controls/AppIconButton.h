#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>

#include <functional>
#include <optional>

// The icon button of the whole application, plain or as a two-state toggle,
// drawn from the icon font. Hover, highlight and splash stay transparent: the
// only feedback is the icon colour (the on-surface colour while hovered) and
// the pointing hand. The initial selection is read once; a caller that needs
// another one builds a new button.
class AppIconButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr QRgb defaultSelectedColor = 0xFF3970E9;
    static constexpr int iconPixelSize = 24;
    static constexpr int buttonSize = 40;

    struct Options {
        char32_t icon = 0;
        // Control key of the button.
        QString buttonKey;
        std::function<void()> onPressed;
        // When given, the button is a toggle showing this icon while selected.
        std::optional<char32_t> selectedIcon;
        QString tooltip;
        // Tooltip while selected; the plain tooltip when absent.
        std::optional<QString> selectedTooltip;
        bool isSelected = false;
        // Runs after each toggle with the new selection.
        std::function<void(bool)> onToggle;
        std::optional<QColor> selectedColor;
        // Left out of Tab traversal (still focusable by click).
        bool skipTraversal = false;
        bool disabled = false;
        // The icon's own colour, kept while hovered and selected; when absent
        // the colour follows the button's state (secondary text at rest).
        std::optional<QColor> color;
    };

    explicit AppIconButton(Options options, QWidget *parent = nullptr);

    bool isInteractive() const;
    bool isToggle() const { return _options.selectedIcon.has_value(); }
    bool isSelected() const { return _selected; }
    bool isHovered() const { return _hovered; }
    bool isDisabled() const { return _options.disabled; }
    // The glyph shown now.
    char32_t currentIcon() const;
    // The colour the icon is drawn in now.
    QColor iconColor() const;

    // Shows the toggle as selected or not without running its handlers (a
    // failed save turning it back).
    void setSelected(bool selected);

    // Later tooltips (a caller switching language, a cancel button's text).
    void setTooltips(const QString &tooltip, std::optional<QString> selectedTooltip = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void press();
    void refresh();

    Options _options;
    bool _selected;
    bool _hovered = false;
};
