#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One entry of the route tree. A route matches path segments and names the
// screen built for it; a shell matches nothing itself and holds branches,
// each with its own navigator; a branch holds routes and inner shells.
struct RouteNode {
    enum class Kind { route, shell, branch };
    // How the page of a route is shown. Nothing in this window animates, so
    // the kinds differ only in name; they are kept as the table gives them.
    enum class Page { plain, noTransition, standard };

    Kind kind = Kind::route;
    // A route's pattern: absolute ("/folders/:vaultId") at the top of a
    // branch or of the tree, else relative to its parent ("view/:secretId").
    QString path;
    QString name;   // the route's name; may be empty
    QString screen; // class name of the screen (or shell) built; empty: an empty box
    Page page = Page::noTransition;
    std::vector<RouteNode> children;
    // Query keys whose values are part of the page's key: a new value builds
    // the page anew (a new contact of another kind), other query changes
    // keep it (a secret switching to edit mode).
    QStringList keyQuery;

    // Filled in when the tree is built.
    QString id;                // unique in the tree, stable: used as a page key
    QStringList pattern;       // the path's segments (":name" for a parameter)
    bool startsLiteral = true; // whether the first pattern segment is literal

    bool isRoute() const { return kind == Kind::route; }
    bool isShell() const { return kind == Kind::shell; }
};
