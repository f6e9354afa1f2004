#pragma once

#include "navigation/ScreenContext.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;
class ShellView;

// Where the router finds what to build for each entry of the route tree:
// screens by their class name ("LaunchPage", "AllItemsView"), shells by
// their name in the tree ("home", "account", "folders-list"). A screen that
// nobody has registered is a placeholder carrying its class name as its
// control key. The application's own registry, filled with every screen,
// is shell/AppScreens.
class ScreenFactories {
public:
    using ScreenFactory = std::function<QWidget *(const ScreenContext &, QWidget *parent)>;
    using ShellFactory = std::function<ShellView *(const ScreenContext &, QWidget *parent)>;
    // Builds the registered screen (or its placeholder) under the parent.
    using ScreenBuilder = std::function<QWidget *(QWidget *parent)>;
    // The page around a route's screen; it builds the screen through the
    // builder it is given, or shows something else in its place.
    using FrameFactory =
        std::function<QWidget *(const ScreenContext &, const ScreenBuilder &, QWidget *parent)>;
    using NotFoundFactory = std::function<QWidget *(const RouterState &, QWidget *parent)>;

    void registerScreen(const QString &screen, ScreenFactory factory);
    void registerShell(const QString &shell, ShellFactory factory);
    // What a page built around a screen shows inside it ("ThemeSettings"
    // inside its settings page); a placeholder until registered.
    void registerContent(const QString &screen, ScreenFactory factory);
    // The page every route of that screen stands in (the signed-out pages'
    // frame with its app bar); kept when the screen is unregistered.
    void registerFrame(const QString &screen, FrameFactory factory);
    // The page of a location that no route matches; a placeholder until
    // registered.
    void registerNotFound(NotFoundFactory factory);
    // Back to the placeholder.
    void unregister(const QString &screenOrShell);

    // The route's screen in its frame; an empty box for a route that names none.
    QWidget *buildScreen(const ScreenContext &context, QWidget *parent) const;
    ShellView *buildShell(const ScreenContext &context, QWidget *parent) const;
    QWidget *buildContent(const QString &screen, const ScreenContext &context,
                          QWidget *parent) const;
    // The page of a location that no route matches.
    QWidget *buildNotFound(const RouterState &state, QWidget *parent) const;

private:
    QWidget *buildBare(const ScreenContext &context, QWidget *parent) const;

    QHash<QString, ScreenFactory> _screens;
    QHash<QString, FrameFactory> _frames;
    QHash<QString, ShellFactory> _shells;
    QHash<QString, ScreenFactory> _contents;
    NotFoundFactory _notFound;
};
