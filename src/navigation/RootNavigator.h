#pragma once

#include <QPointer>
#include <QWidget>

#include <any>

class OverlayLayer;
class Router;
class RouterView;
class ScreenFactories;

// The window's main navigator: the router's pages at the bottom and, above
// them, the modal drawer, the dialogs and the messenger (banners, toasts).
// Every dialog is shown on it. The one built last is the main navigator
// while it exists; the content is built anew on a change of language, and
// the new navigator shows the router's current location again.
class RootNavigator : public QWidget {
    Q_OBJECT
public:
    RootNavigator(Router &router, const ScreenFactories &factories, QWidget *parent = nullptr);
    ~RootNavigator() override;

    static RootNavigator *main();

    Router &router() const { return _router; }
    RouterView *view() const { return _view; }
    OverlayLayer *drawerLayer() const { return _drawer; }
    OverlayLayer *dialogLayer() const { return _dialogs; }
    OverlayLayer *messengerLayer() const { return _messenger; }

    // True while a dialog is open.
    bool canPop() const;
    // Closes the top dialog with the result; false when none is open.
    bool pop(const std::any &result = {});
    // Closes every popup menu and every dialog, the ones drawn in the
    // window and the modal windows opened inside it; the page stays.
    void dismissAllDialogs();
    void closeDrawer();

    // Whether a page has been shown.
    bool hasShownPage() const { return _shownPage; }

signals:
    // After the first page is shown.
    void firstPageShown();
    // After every page change.
    void pageShown();

private:
    void showState();

    Router &_router;
    RouterView *_view;
    OverlayLayer *_drawer;
    OverlayLayer *_dialogs;
    OverlayLayer *_messenger;
    bool _shownPage = false;
};
