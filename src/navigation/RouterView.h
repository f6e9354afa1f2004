#pragma once

#include "navigation/RouterState.h"

#include <QWidget>

class PageStack;
class ScreenFactories;

// Shows a router state: the top-level pages in its own navigator, each shell
// with the navigator of its active branch, and in every navigator the pages
// of the matched routes from the branch's top down. Pages whose key stays
// are kept; a route page's key is its place in the tree, the part of the
// location it matched and the values of its key query, a shell's key is the
// shell.
class RouterView : public QWidget {
    Q_OBJECT
public:
    explicit RouterView(const ScreenFactories &factories, QWidget *parent = nullptr);

    void present(const RouterState &state);

    PageStack *navigator() const { return _navigator; }

private:
    void fill(PageStack *navigator, const RouterState &state, std::size_t from);

    const ScreenFactories &_factories;
    PageStack *_navigator;
};
