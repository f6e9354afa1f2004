#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;
class QMenu;

// Wraps a child so that a secondary click anywhere over it (or the menu key)
// shows the context menu that the builder makes there. The menu key and
// Shift+F10 on the focused child itself ask for it at the child's cursor (a
// list's current row), as the platform asks on the menu key, wherever the
// keys come from. Without a builder the region is just its child. A primary
// click hides the region's own menu, and the menu goes with the region.
class ContextMenuRegion : public QWidget {
    Q_OBJECT
public:
    // Builds the menu to show at a global position; the menu should be a child
    // of `parent` so that it carries the theme and dies with the region.
    using MenuBuilder = std::function<QMenu *(QWidget *parent, const QPoint &globalPos)>;

    // Takes ownership of `child`.
    explicit ContextMenuRegion(QWidget *child, MenuBuilder builder = {}, QWidget *parent = nullptr);
    ~ContextMenuRegion() override;

    QWidget *child() const { return _child; }

    // The keys that open a control's menu from the keyboard: the Menu key
    // and Shift+F10, each pressed once.
    static bool isMenuKey(const QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *_child;
    MenuBuilder _builder;
};
