/*
 * Keeps the tables of factories and picks from them when a page is built. A route's screen goes
 * through its frame, if one is registered, which gets buildBare() as the builder of what it
 * surrounds; lookups that find nothing end in a placeholder. Screens, contents and frames are
 * found by the node's screen, shells by the node's name.
 */
#include "navigation/ScreenFactories.h"

#include "navigation/PlaceholderScreen.h"
#include "navigation/PlaceholderShell.h"

#include <QLoggingCategory>

namespace {
// Off unless asked for (QT_LOGGING_RULES="tvm.navigation.screens.debug=true"):
// which screens are built, by their registered names only. The install test
// watches for the first page with it.
Q_LOGGING_CATEGORY(lcScreens, "tvm.navigation.screens", QtInfoMsg)
} // namespace

void ScreenFactories::registerScreen(const QString &screen, ScreenFactory factory) {
    // Registering the same key again replaces the earlier factory, here and in the other tables.
    _screens.insert(screen, std::move(factory));
}

void ScreenFactories::registerShell(const QString &shell, ShellFactory factory) {
    _shells.insert(shell, std::move(factory));
}

void ScreenFactories::registerContent(const QString &screen, ScreenFactory factory) {
    _contents.insert(screen, std::move(factory));
}

void ScreenFactories::registerFrame(const QString &screen, FrameFactory factory) {
    _frames.insert(screen, std::move(factory));
}

void ScreenFactories::registerNotFound(NotFoundFactory factory) {
    _notFound = std::move(factory);
}

void ScreenFactories::unregister(const QString &screenOrShell) {
    // The text is removed from all three tables, so a screen and a shell sharing it would both go;
    // a table without it is unchanged.
    _contents.remove(screenOrShell);
    _screens.remove(screenOrShell);
    _shells.remove(screenOrShell);
}

QWidget *ScreenFactories::buildScreen(const ScreenContext &context, QWidget *parent) const {
    const QString &screen = context.node().screen;
    if (const auto it = _frames.constFind(screen); it != _frames.constEnd()) {
        // The builder refers to the context instead of copying it, so a frame must not call it
        // after the context is gone. It leads to buildBare(), not buildScreen(), which would look
        // up the frame again without end.
        return (*it)(
            context, [this, &context](QWidget *under) { return buildBare(context, under); },
            parent);
    }
    return buildBare(context, parent);
}

QWidget *ScreenFactories::buildBare(const ScreenContext &context, QWidget *parent) const {
    const QString &screen = context.node().screen;
    if (screen.isEmpty()) {
        auto *empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("router:empty"));
        return empty;
    }
    // Logged before the lookup, so a placeholder is reported as well.
    qCDebug(lcScreens).noquote() << "screen" << screen;
    if (const auto it = _screens.constFind(screen); it != _screens.constEnd())
        return (*it)(context, parent);
    return new PlaceholderScreen(screen, parent);
}

ShellView *ScreenFactories::buildShell(const ScreenContext &context, QWidget *parent) const {
    const QString &name = context.node().name;
    ShellView *shell = nullptr;
    if (const auto it = _shells.constFind(name); it != _shells.constEnd())
        shell = (*it)(context, parent);
    else
        shell = new PlaceholderShell(context.node().screen, parent);
    // Set after the factory has run, replacing a name it gave: the shell "account" becomes
    // "shell:account". The factory must therefore not return null.
    shell->setObjectName(QStringLiteral("shell:") + name);
    return shell;
}

QWidget *ScreenFactories::buildNotFound(const RouterState &state, QWidget *parent) const {
    if (_notFound)
        return _notFound(state, parent);
    return new PlaceholderScreen(QStringLiteral("NotFoundPage"), parent);
}

QWidget *ScreenFactories::buildContent(const QString &screen, const ScreenContext &context,
                                       QWidget *parent) const {
    // A table apart from the screens, so a page registered under a name can show the content of
    // that same name without building itself.
    if (const auto it = _contents.constFind(screen); it != _contents.constEnd())
        return (*it)(context, parent);
    return new PlaceholderScreen(screen, parent);
}
