#include "navigation/PlaceholderShell.h"

#include "navigation/KeyedSlot.h"
#include "navigation/PlaceholderScreen.h"

#include <QHBoxLayout>

PlaceholderShell::PlaceholderShell(const QString &screen, QWidget *parent) : ShellView(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!screen.isEmpty()) {
        _list = new PlaceholderScreen(screen, this);
        layout->addWidget(_list, 2);
    }
    layout->addWidget(branchArea(), 3);
}

void PlaceholderShell::update(const ScreenContext &, const ScreenContext &branch) {
    if (!_list)
        return;
    // The list route itself is an empty box: the branch shows only a detail,
    // that is when a route lies below the list route.
    const std::vector<MatchedRoute> &matches = branch.state.matches;
    std::size_t below = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (&matches[i] == &branch.match)
            below = matches.size() - i - 1;
    }
    branchArea()->setVisible(below > 1);
}
