#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class AppBarActionsContainer;
class AppBarLeading;
class Fullscreen;
class QHBoxLayout;

// What both app bars share: the leading control in its area, the title
// centred, the actions container at the end, the app-bar background and a
// 2-pixel bottom border. It builds its leading control and actions afresh
// whenever the full-screen flag notifies and whenever the window crosses
// the small-screen width.
class AppBarFrame : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QWidget *title = nullptr;
        QList<QWidget *> actions;
        // No container at all when absent (the standard bar without actions).
        bool hasActions = true;
        bool hideBack = false;
        bool hideMenu = false;
        std::function<void()> onBack;
        // The leading area's width for a small screen and a wide one.
        int leadingSmall = 56;
        int leadingWide = 56;
        int height = 56;
    };

    AppBarFrame(Options options, QWidget *parent = nullptr);

    AppBarLeading *leading() const { return _leading; }
    int leadingWidth() const;
    bool isSmall() const { return _small; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void keepTabOrder();
    void rebuild();

    Options _options;
    QHBoxLayout *_row;
    QWidget *_leadingArea;
    AppBarLeading *_leading = nullptr;
    AppBarActionsContainer *_actions = nullptr;
    bool _small = false;
};
