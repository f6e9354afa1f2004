#include "shell/RouterNavigator.h"

#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/FolderRoute.h"
#include "navigation/ParseLocation.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "shell/DashboardLayout.h"

RouterNavigator::RouterNavigator(Router &router, AppModel *model)
    : _router(router), _model(model) {}

RouterNavigator::~RouterNavigator() {
    if (attached() == this)
        attach(nullptr);
}

bool RouterNavigator::ready() const {
    return _ready && RootNavigator::main();
}

void RouterNavigator::go(const QString &location) {
    _router.go(location);
}

QString RouterNavigator::location() const {
    return _router.location();
}

RouteMatch RouterNavigator::parseLocation(const QString &location, bool preferContext) const {
    return ::parseLocation(location, preferContext)->routeMatch();
}

void RouterNavigator::dismissAllDialogs() {
    if (RootNavigator *navigator = RootNavigator::main())
        navigator->dismissAllDialogs();
}

void RouterNavigator::closeDrawer() {
    if (RootNavigator *navigator = RootNavigator::main())
        navigator->closeDrawer();
}

void RouterNavigator::openDrawer() {
    if (RootNavigator *navigator = RootNavigator::main()) {
        // The page shown is the one visible dashboard; pages kept below it
        // in their stacks are hidden.
        for (DashboardLayout *layout : navigator->findChildren<DashboardLayout *>()) {
            if (layout->isVisible()) {
                layout->openDrawer();
                return;
            }
        }
    }
}

void RouterNavigator::navigate(const QString &location) {
    // Nothing of the page being left is reset before the person agreed to
    // leave it; the drawer goes first, so keeping returns to the page.
    closeDrawer();
    _router.whenLeaving([this, location] { navigateNow(location); });
}

void RouterNavigator::navigateNow(const QString &location) {
    const AppRoutePtr route = ::parseLocation(location);
    if (User *user = _model ? _model->user() : nullptr) {
        user->editor().setMode(std::nullopt);
        UserFolders &folders = user->folders();
        folders.setSelected(std::nullopt);
        user->documents().clearSelection();
        // The query goes, and its results with it: an empty search shows
        // the whole list as clearing the field does, or what the chosen
        // filters alone find.
        user->documents().search().search().query().setText(QString());
        SearchResults &results = user->documents().search().search().results();
        if (results.results()) {
            if (results.filters() == QueryFilter{})
                results.setResults(std::nullopt);
            else
                detached(user->documents().searchAgain(*user), QStringLiteral("search again"));
        }
        if (const auto *folderRoute = dynamic_cast<const FolderRoute *>(route.get())) {
            for (const Summary &folder : folders.list()) {
                if (folder.id == folderRoute->folderId()) {
                    folders.setSelected(folder);
                    break;
                }
            }
        }
    }
    closeDrawer();
    _router.go(route->uri().toString());
}
