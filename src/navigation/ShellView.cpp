#include "navigation/ShellView.h"

#include "navigation/KeyedSlot.h"
#include "navigation/PageStack.h"

#include <QVBoxLayout>

ShellView::ShellView(QWidget *parent) : QWidget(parent), _branch(new KeyedSlot(this)) {
    _branch->setObjectName(QStringLiteral("shell:branch"));
}

PageStack *ShellView::branchNavigator(const QString &branchKey) {
    return static_cast<PageStack *>(_branch->setChild(branchKey, [&branchKey](QWidget *parent) {
        auto *stack = new PageStack(parent);
        stack->setObjectName(QStringLiteral("navigator:") + branchKey);
        // Shown with the slot at once, not a turn of the event loop later, so
        // that the page it is about to hold counts as shown when it is.
        stack->show();
        return stack;
    }));
}

PageStack *ShellView::activeNavigator() const {
    return static_cast<PageStack *>(_branch->child());
}

void ShellView::update(const ScreenContext &, const ScreenContext &) {}
