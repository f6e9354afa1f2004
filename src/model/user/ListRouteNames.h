#pragma once

#include <QString>

// How the router names the routes of the document lists in a RouteMatch,
// and the path parameters that the lists read from them.
namespace list_routes {

inline const QString allSecrets = QStringLiteral("AllSecretsRoute");
inline const QString favorites = QStringLiteral("FavoritesRoute");
inline const QString search = QStringLiteral("SearchRoute");
inline const QString folder = QStringLiteral("FolderRoute");
inline const QString filter = QStringLiteral("FilterRoute");
inline const QString tag = QStringLiteral("TagRoute");

inline const QString folderIdParameter = QStringLiteral("vaultId");
inline const QString typeNameParameter = QStringLiteral("typeName");
inline const QString tagNameParameter = QStringLiteral("tagName");

} // namespace list_routes
