#pragma once

#include "navigation/RouteNode.h"

// The route table of every screen as data: "/", "/error", the home shell of
// the signed-out screens and the account shell of the signed-in screens
// with its eight branches. Built once and kept for the life of the process.
class RouteTree {
public:
    static const RouteNode &root();

    // Every path of the table, whole ("/folders/:vaultId/view/:secretId"),
    // in declaration order.
    static QStringList paths();

    // Names of the account shell's branches, in order.
    static const QStringList &accountBranches();
};
