#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

// A location resolved against the route table: which route it is and the
// values its path carries (a tag, a type name, a folder id, a secret id ...).
struct RouteMatch {
    QString name;                       // the route's name in the route table
    QUrl uri;                           // the location that was parsed
    QHash<QString, QString> parameters; // the path's parameters by name
    // Whether the route is a signed-in screen: the root route, the account
    // shell and the settings. The account list, sign-in, account creation and
    // the error screen are not.
    bool requiresAccount = true;
};
