#include "DrawerPage.h"

#include "AppPage.h"

Page drawerPage() {
    return {"drawer",
            "the drawer with sample folders, counts and tags over the signed-in page",
            {},
            [](Shot &shot) {
                AppOptions options;
                options.signup = {QStringLiteral("Ada")};
                options.drawer = true;
                return takeApp(shot, std::move(options));
            }};
}
