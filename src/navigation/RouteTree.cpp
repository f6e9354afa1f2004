/*
 * Declares the tree of screens that the matcher searches. Small helpers build the nodes, table()
 * nests them into the root branch with its home and account shells, and finish() then derives ids
 * and patterns from the nested paths. The order matters: a node's id depends on the routes above
 * it, so it can be worked out only once the nesting is known. The finished tree is built on first
 * use and is constant from then on.
 */
#include "navigation/RouteTree.h"

namespace {

using Page = RouteNode::Page;

// Leaves id, pattern and startsLiteral at their defaults until finish() fills them in.
RouteNode route(QString path, QString screen, std::vector<RouteNode> children = {},
                QString name = {}, Page page = Page::noTransition) {
    RouteNode node;
    node.path = std::move(path);
    node.screen = std::move(screen);
    node.children = std::move(children);
    node.name = std::move(name);
    node.page = page;
    return node;
}

// A route that only names a builder: the router's default page.
RouteNode plain(QString path, QString screen, std::vector<RouteNode> children = {},
                QString name = {}) {
    return route(std::move(path), std::move(screen), std::move(children), std::move(name),
                 Page::plain);
}

// A branch has no path or screen of its own; its name serves to form its id.
RouteNode branch(QString name, std::vector<RouteNode> routes) {
    RouteNode node;
    node.kind = RouteNode::Kind::branch;
    node.name = std::move(name);
    node.children = std::move(routes);
    return node;
}

// Pass nothing but branches: the matcher looks straight at what a shell's children hold, so a
// route placed directly under a shell would not be matched itself.
RouteNode shell(QString name, QString screen, std::vector<RouteNode> branches,
                Page page = Page::noTransition) {
    RouteNode node;
    node.kind = RouteNode::Kind::shell;
    node.name = std::move(name);
    node.screen = std::move(screen);
    node.children = std::move(branches);
    node.page = page;
    return node;
}

// The children of a list route: a new secret and a viewed secret.
std::vector<RouteNode> secretChildren(const QString &list, const QString &viewPath) {
    // The list's name is put before the route's, giving "folder/new-secret" for "folder", so lists
    // that share these screens still have distinct route names.
    RouteNode newSecret = route(QStringLiteral("new/:typeName"), QStringLiteral("NewSecretView"),
                                {}, list + QStringLiteral("/new-secret"));
    newSecret.keyQuery = {QStringLiteral("contactType")};
    return {std::move(newSecret), route(viewPath, QStringLiteral("ViewSecret"), {},
                                        list + QStringLiteral("/view-secret"))};
}

// For lists whose own path names no vault: both ids stand in the child's path. The folder list
// uses "view/:secretId" because its own path binds vaultId already, so a viewed secret has both
// parameters either way.
const QString viewBoth = QStringLiteral("view/:vaultId/:secretId");

// A list branch: one inner shell whose page shows the list, holding the
// list route (an empty box) with its two children.
RouteNode listBranch(const QString &branchName, const QString &listScreen,
                     std::vector<RouteNode> routes) {
    // The suffix keeps the inner branch's id apart from the outer one's: "folders" gives
    // "branch:folders", "shell:folders-list" and "branch:folders-list".
    return branch(branchName,
                  {shell(branchName + QStringLiteral("-list"), listScreen,
                         {branch(branchName + QStringLiteral("-list"), std::move(routes))})});
}

RouteNode settings() {
    // Nested paths are written without a leading slash; with one, finish() would take them for
    // absolute and drop the parent's path.
    auto page = [](const char *path, const char *screen, std::vector<RouteNode> children = {}) {
        return route(QString::fromLatin1(path), QString::fromLatin1(screen), std::move(children));
    };
    // A path such as "security/report" is one route of two segments, not two routes, so
    // "/settings/security" alone matches nothing.
    return page(
        "/settings", "Settings",
        {
            page("security/authentication", "AuthenticationView"),
            page("security/password-check", "PasswordCheckView"),
            page("security/auto-lock", "AutoLockView"),
            page("security/report", "SecurityReportView"),
            page("security/authenticator", "AuthenticatorView"),
            page("security/clipboard", "ClipboardTimeoutView"),
            page("about", "About"),
            page("contact", "Contact"),
            page("update", "Update"),
            page("shortcut-menu", "ShortcutMenuSetting"),
            page("theme", "ThemeSettings"),
            page("language", "LanguageSettings"),
            page("account/servers", "AccountManageServers", {page(":url", "ManageServer")}),
            page("account/devices", "AccountManageDevices", {page(":publicId", "ManageDevice")}),
            page("account/manage", "ManageAccountSettings",
                 {page("report", "AccountManageReport")}),
            page("account/folders", "AccountManageFolders",
                 {page(":vaultId", "EditFolder", {page("events", "FolderEvents")})}),
            page("logs/app", "AppLogs"),
            page("logs/audit", "AuditLogs"),
        });
}

RouteNode table() {
    const auto text = [](const char *latin) { return QString::fromLatin1(latin); };
    // "new" and ":address" share a level, and the matcher tries literals first, so their order
    // here does not decide between them. If no child of "new" fits the rest of a path, ":address"
    // is still tried.
    RouteNode home = shell(
        text("home"), {},
        {branch(text("home"),
                {
                    route(text("/launch"), text("LaunchPage")),
                    route(text("/accounts"), text("ManageAccountsPage"),
                          {
                              route(text("new"), text("ChooseAccountType"),
                                    {
                                        route(text("create"),
                                              text("CreateAccountAcceptResponsibility")),
                                        route(text("account-name"), text("CreateAccountName")),
                                        route(text("account-password"),
                                              text("CreateAccountChoosePassword")),
                                        route(text("confirm-password"),
                                              text("CreateAccountConfirmPassword")),
                                        route(text("connect"), text("ConnectAccount")),
                                        route(text("import"), text("ImportAccount")),
                                    }),
                              route(text(":address"), text("LoginPage")),
                          }),
                })},
        Page::standard);

    // The names and order of these branches are repeated in accountBranches(); change both
    // together. A branch name can differ from the route name inside it: the branch "folders" holds
    // the route "folder", whose children are named "folder/new-secret" and "folder/view-secret".
    RouteNode account = shell(
        text("account"), {},
        {
            listBranch(text("all-secrets"), text("AllItemsView"),
                       {plain(text("/all-secrets"), {},
                              secretChildren(text("all-secrets"), viewBoth), text("all-secrets"))}),
            listBranch(text("favorites"), text("FavoritesView"),
                       {plain(text("/favorites"), {}, secretChildren(text("favorites"), viewBoth),
                              text("favorites"))}),
            listBranch(text("search"), text("SearchView"),
                       {plain(text("/search"), {}, secretChildren(text("search"), viewBoth),
                              text("search"))}),
            listBranch(
                text("folders"), text("FolderView"),
                {plain(text("/folders"), {}),
                 plain(text("/folders/:vaultId"), {},
                       secretChildren(text("folder"), text("view/:secretId")), text("folder"))}),
            listBranch(text("filter"), text("FilterView"),
                       {plain(text("/filter"), {}),
                        plain(text("/filter/:typeName"), {},
                              secretChildren(text("filter"), viewBoth), text("filter"))}),
            listBranch(text("tag"), text("TagView"),
                       {plain(text("/tag"), {}),
                        plain(text("/tag/:tagHash/:tagName"), {},
                              secretChildren(text("tag"), viewBoth), text("tag"))}),
            branch(text("transfers"), {plain(text("/transfers"), text("TransfersPage"))}),
            branch(text("settings"), {settings()}),
        });

    // Routes here and at the top of a branch need a leading slash, since the shells and branches
    // around them add nothing to the path.
    return branch(text("root"), {plain(text("/"), {}), plain(text("/error"), text("ErrorReport")),
                                 std::move(home), std::move(account)});
}

// Fills in ids and patterns: a route's id is its whole path.
void finish(RouteNode &node, const QString &parentPath) {
    // For the child "view/:secretId" under "/folders/:vaultId" the id becomes
    // "/folders/:vaultId/view/:secretId", while the pattern holds just the child's own two
    // segments, because the matcher has consumed the parent's by then.
    QString whole = parentPath;
    if (node.isRoute()) {
        QString path = node.path;
        if (path.startsWith(u'/')) {
            // An absolute path starts afresh. Its slash is removed before the split, which would
            // otherwise put an empty first segment into the pattern.
            whole.clear();
            path.remove(0, 1);
        }
        node.pattern = path.isEmpty() ? QStringList() : path.split(u'/');
        // "/" has an empty pattern and counts as literal, so it is tried with the first group. It
        // consumes nothing and has no children, so it fits only a path without segments.
        node.startsLiteral = node.pattern.isEmpty() || !node.pattern.first().startsWith(u':');
        // Adds one slash between parent and child, and none after a parent that ends in one. With
        // no parent, the next line supplies the leading slash, so "/settings" is rebuilt as "/"
        // and "settings".
        whole = whole.endsWith(u'/') || whole.isEmpty() ? whole : whole + u'/';
        whole = (whole.isEmpty() ? QStringLiteral("/") : whole) + path;
        node.id = whole;
    } else {
        // Built from the name alone, not from the place in the tree, so two shells or two branches
        // must not share a name.
        node.id =
            (node.isShell() ? QStringLiteral("shell:") : QStringLiteral("branch:")) + node.name;
    }
    // Shells and branches hand on the path they were given, so a relative route below them would
    // still continue the nearest route above.
    for (RouteNode &child : node.children)
        finish(child, node.isRoute() ? whole : parentPath);
}

// Depth first, each route before its children and siblings in declaration order. Shells and
// branches add no entry, but routes without a screen do.
void collectPaths(const RouteNode &node, QStringList &paths) {
    if (node.isRoute())
        paths.append(node.id);
    for (const RouteNode &child : node.children)
        collectPaths(child, paths);
}

} // namespace

const RouteNode &RouteTree::root() {
    // The lambda runs once, and finish() is done before the tree becomes constant. Matched entries
    // keep pointers to these nodes, so the tree must not be rebuilt or copied for each call.
    static const RouteNode tree = [] {
        RouteNode built = table();
        finish(built, {});
        return built;
    }();
    return tree;
}

QStringList RouteTree::paths() {
    QStringList paths;
    collectPaths(root(), paths);
    return paths;
}

const QStringList &RouteTree::accountBranches() {
    // Written out by hand rather than read from the tree: a branch added to the account shell has
    // to be added here too, at the same place.
    static const QStringList names{
        QStringLiteral("all-secrets"), QStringLiteral("favorites"), QStringLiteral("search"),
        QStringLiteral("folders"),     QStringLiteral("filter"),    QStringLiteral("tag"),
        QStringLiteral("transfers"),   QStringLiteral("settings"),
    };
    return names;
}
