/*
 * Wraps the standard drawer in a widget of fixed width for the signed-in pages. The short
 * constructor looks up the model and user from the parent and hands them to the full one, which
 * builds and lays out the drawer.
 */
#include "shell/AppDrawer.h"

#include "model/AppModel.h"
#include "model/AppModelScope.h"
#include "model/UserScope.h"
#include "navigation/PageStack.h"
#include "shell/StandardDrawer.h"

#include <QHBoxLayout>

#include <stdexcept>

namespace {

// Throws instead of answering null, because the full constructor takes references and has no state
// for a missing model.
AppModel &modelAbove(QWidget *parent) {
    AppModel *model = AppModelScope::of(parent);
    if (!model)
        throw std::logic_error("the drawer needs an application model above it");
    return *model;
}

User &userAbove(QWidget *parent) {
    User *user = UserScope::of(parent);
    if (!user)
        throw std::logic_error("the drawer needs a signed-in user above it");
    return *user;
}

} // namespace

AppDrawer::AppDrawer(QWidget *parent) : AppDrawer(modelAbove(parent), userAbove(parent), parent) {}

AppDrawer::AppDrawer(AppModel &model, User &user, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AppDrawer"));
    // A page that opens puts the focus on its content; Shift+Tab comes here.
    setProperty(PageStack::chromeProperty, true);
    _drawer = new StandardDrawer(model, user, true, model.drawerPageBucket(), parent);
    _drawer->setParent(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_drawer);
    // The border comes on top of the 304, so it takes no width from the content.
    setFixedWidth(drawerWidth + StandardDrawer::borderWidth);
}

DrawerContent *AppDrawer::content() const {
    return _drawer->content();
}
