/*
 * Turns the matched entries into page lists, one for each navigator. fill() collects routes until
 * it meets a shell, hands the list to the navigator, then goes on inside that shell with its
 * active branch.
 */
#include "navigation/RouterView.h"

#include "navigation/PageStack.h"
#include "navigation/ScreenFactories.h"
#include "navigation/ShellView.h"

#include <QVBoxLayout>

RouterView::RouterView(const ScreenFactories &factories, QWidget *parent)
    : QWidget(parent), _factories(factories), _navigator(new PageStack(this)) {
    _navigator->setObjectName(QStringLiteral("navigator:root"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);
}

void RouterView::present(const RouterState &state) {
    if (!state.isMatched()) {
        // The builders hold references into the state, so it must outlive their calls.
        _navigator->setPages(
            {{QStringLiteral("not-found:") + state.requested, [this, &state](QWidget *parent) {
                  return _factories.buildNotFound(state, parent);
              }}});
        return;
    }
    fill(_navigator, state, 0);
}

void RouterView::fill(PageStack *navigator, const RouterState &state, std::size_t from) {
    QList<PageStack::Page> pages;
    std::optional<std::size_t> shellAt;
    for (std::size_t i = from; i < state.matches.size(); ++i) {
        const MatchedRoute &match = state.matches.at(i);
        const RouteNode &node = *match.node;
        if (node.isShell()) {
            pages.append({node.id, [this, &state, &match](QWidget *parent) -> QWidget * {
                              return _factories.buildShell({state, match}, parent);
                          }});
            shellAt = i;
            // What follows the shell belongs to its branch navigator, not to this one.
            break;
        }
        if (node.isRoute()) {
            // Node "n" matched at "/a" with a key query "q" of value "x" gives "n|/a|q=x"; a key
            // query without a value adds nothing, so a change in any other query leaves the key as
            // it was.
            QString key = node.id + u'|' + match.matchedLocation;
            for (const QString &query : node.keyQuery) {
                if (const std::optional<QString> value = state.uri.queryValue(query))
                    key += u'|' + query + u'=' + *value;
            }
            pages.append({key, [this, &state, &match](QWidget *parent) {
                              return _factories.buildScreen({state, match}, parent);
                          }});
        }
    }
    navigator->setPages(pages);
    if (!shellAt || *shellAt + 1 >= state.matches.size())
        return;
    const MatchedRoute &shellMatch = state.matches.at(*shellAt);
    const MatchedRoute &branchMatch = state.matches.at(*shellAt + 1);
    // Looked up only after setPages(), which is given the shell's page under this same key.
    auto *shell = qobject_cast<ShellView *>(navigator->page(shellMatch.node->id));
    if (!shell)
        return;
    shell->update({state, shellMatch}, {state, branchMatch});
    // With shell, branch, route as entries 0, 1, 2, the inner call starts at 2.
    fill(shell->branchNavigator(branchMatch.node->id), state, *shellAt + 2);
}
