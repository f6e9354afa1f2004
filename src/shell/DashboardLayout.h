#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BodyWrapper;
class ModalDrawer;
class PageStorageBucket;

// The frame of the signed-in pages: the body with its app bar, an optional
// floating button at the bottom trailing corner and, in a window narrower
// than 768 while signed in, a modal navigation drawer of its own (a wider
// window docks the drawer beside every page). It hands its pages the
// account's page-storage bucket, so list scroll positions survive page
// changes until sign-out.
class DashboardLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int floatingMargin = 16;

    struct Options {
        QWidget *title = nullptr;
        // Replaces the standard app bar.
        QWidget *appBar = nullptr;
        QWidget *floatingButton = nullptr;
        bool showBack = false;
        std::function<void()> onBack;
        bool bodyScrollsItself = false;
    };

    DashboardLayout(QWidget *child, Options options, QWidget *parent = nullptr);
    ~DashboardLayout() override;

    // The bucket of the nearest dashboard at or above the widget; null outside one.
    static std::shared_ptr<PageStorageBucket> pageBucket(const QWidget *widget);

    // Whether the window is narrow enough for the modal drawer.
    bool isSmall() const;
    // Whether the page has a drawer of its own now (narrow and signed in).
    bool hasModalDrawer() const;
    // Slides the modal drawer in; does nothing where the page has none.
    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;

    // Tab (next) or Shift+Tab moved the focus from `before` to `now`: when
    // that entered a page from outside, the focus goes to the page's first
    // stop (its last, going back).
    static void tabbedIn(const QWidget *before, QWidget *now, bool next);

    BodyWrapper *body() const { return _body; }
    QWidget *floatingButton() const { return _floating; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape leaves the edit the page shows, wherever the focus is on the
    // page (its app bar, the list beside the edit), asking first when
    // something was changed.
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placeFloatingButton();
    // The controls Tab stops at, in the page's reading order.
    QList<QWidget *> tabStops() const;
    void followWidth();

    BodyWrapper *_body;
    QWidget *_floating;
    QPointer<ModalDrawer> _drawer;
    QPointer<QWidget> _watchedWindow;
};
