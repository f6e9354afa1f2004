/*
 * Fills the shared screen factories with demo versions of four list shells and the launch page.
 * takeApp calls it before it starts the application, so the entries are in place by the time the
 * first screens are built. The factories build nothing here; each one makes its widgets when it is
 * called, under the parent it is given.
 */
#include "LayoutDemo.h"

#include "navigation/KeyedSlot.h"
#include "navigation/ScreenFactories.h"
#include "navigation/ShellView.h"
#include "onboarding/LogoLayout.h"
#include "shell/AppScreens.h"
#include "shell/DashboardLayoutWithAddSecret.h"
#include "shell/HomeLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

class DemoListShell : public ShellView {
public:
    // The shell's own branch area goes into the dashboard as its content. The zero margins let the
    // dashboard fill the whole shell.
    explicit DemoListShell(QWidget *parent) : ShellView(parent) {
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(new DashboardLayoutWithAddSecret(branchArea(), {}, this));
    }
};

QWidget *launchBody() {
    auto *body = new QLabel(QStringLiteral("Tolven Marrisca"));
    body->setAlignment(Qt::AlignCenter);
    return body;
}

} // namespace

void registerLayoutDemo() {
    ScreenFactories &factories = AppScreens::factories();
    for (const char *list : {"all-secrets-list", "favorites-list", "folders-list", "filter-list"}) {
        // One factory serves the four names. The lambda captures nothing, so it does not depend on
        // the loop's variable once the loop is over.
        factories.registerShell(QString::fromLatin1(list),
                                [](const ScreenContext &, QWidget *parent) -> ShellView * {
                                    return new DemoListShell(parent);
                                });
    }
    factories.registerScreen(QStringLiteral("LaunchPage"),
                             [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                 // The logo column finds the model through the page's parent.
                                 auto *column = new LogoLayout(launchBody(), false, true, parent);
                                 // The column has to exist before the page that takes it, which is
                                 // why both start out with the same parent.
                                 auto *page = new HomeLayout(column,
                                                             {.title = nullptr,
                                                              .showAppBar = false,
                                                              .gradientBackground = true,
                                                              .showBack = false,
                                                              .onBack = {}},
                                                             parent);
                                 return page;
                             });
}
