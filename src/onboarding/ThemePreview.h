#pragma once

#include <QWidget>

#include <functional>

class QRadioButton;

// A card of the theme page: a small picture of the theme's page (split
// diagonally for the system theme), a rule, and a radio button with the
// label. A press anywhere on it chooses its theme id.
class ThemePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 192;
    static constexpr int radius = 16;
    static constexpr QRgb darkBackground = 0xFF23232A;
    static constexpr QRgb lightBackground = 0xFFEEF3FC;
    static constexpr QRgb barsOnDark = 0xFFE4E2E6;
    static constexpr QRgb barsOnLight = 0xFF1B1B1F;
    static constexpr int pictureAlpha = 80;

    // systemPrefersDark: how the desktop looks now, for the system card's bars.
    ThemePreview(std::function<void(const QString &)> onChoose, const QString &label,
                 const QString &themeId, bool selected, bool systemPrefersDark,
                 QWidget *parent = nullptr);

    const QString &themeId() const { return _themeId; }
    bool isSelected() const;
    void setSelected(bool selected);
    // Puts the keyboard focus on the card's choice.
    void takeFocus();
    // The colour of the skeleton bars: light for a dark look, dark otherwise.
    static QColor barColor(const QString &themeId, bool systemPrefersDark);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(const QString &)> _onChoose;
    QString _themeId;
    QRadioButton *_radio;
};
