#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class SettingSubTitle;

// The row that every settings row is: leading view, the title above an
// optional subtitle, and a trailing view at the end. A row with an action
// reacts to a click and to Space or Enter while focused; one without is
// inert. The row takes ownership of the views it is given.
class SettingTile : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QWidget *title = nullptr;
        QWidget *leading = nullptr;
        std::function<void()> onTap{};
        SettingSubTitle *subTitle = nullptr;
        QWidget *trailing = nullptr;
        std::optional<QColor> tileColor{};
        std::optional<QColor> hoverColor{};
        std::optional<QColor> splashColor{};
    };

    explicit SettingTile(Options options, QWidget *parent = nullptr);

    bool isTappable() const { return static_cast<bool>(_onTap); }
    QWidget *titleView() const { return _title; }
    SettingSubTitle *subTitle() const { return _subTitle; }
    QWidget *trailing() const { return _trailing; }

protected:
    // Replaces the title, subtitle or trailing view (and deletes the old one).
    void setTitleView(QWidget *title);
    void setSubTitle(SettingSubTitle *subTitle);
    void setTrailing(QWidget *trailing);
    void setTileColor(std::optional<QColor> color);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void tap();

    std::function<void()> _onTap;
    std::optional<QColor> _tileColor;
    std::optional<QColor> _hoverColor;
    std::optional<QColor> _splashColor;
    QWidget *_title = nullptr;
    SettingSubTitle *_subTitle = nullptr;
    QWidget *_trailing = nullptr;
    QVBoxLayout *_texts;
    QHBoxLayout *_row;
    bool _pressed = false;
};
