/*
 * Turns a secret's id, folder and extra fields into the route that shows it beneath this list, and
 * goes there on request. The public methods end in _viewSecretRoute(), where two virtual hooks let
 * a derived list choose the parent location and whether the folder is named.
 */
#include "navigation/ViewSecretRoute.h"

Location ViewSecretRoute::secretListLocation(const std::optional<QUuid> &) const {
    return uri();
}

SecretRoute ViewSecretRoute::_viewSecretRoute(const QUuid &secretId,
                                              std::optional<QString> contactType,
                                              std::optional<QUuid> folderId) const {
    // The folder reaches secretListLocation() in either case, even when the route itself gets
    // nullopt for it.
    return SecretRoute(secretListLocation(folderId), secretId, std::move(contactType),
                       namesSecretFolder() ? folderId : std::nullopt);
}

SecretRoute
ViewSecretRoute::viewSecretRouteWithMeta(const QUuid &secretId, std::optional<QUuid> folderId,
                                         const std::optional<ExtraFields> &extra) const {
    // Stays empty unless the extra fields are given and carry a contact type.
    std::optional<QString> contactType;
    if (extra && extra->contactType) {
        const std::string_view kind = tvm::enumName(*extra->contactType);
        contactType =
            QStringLiteral("Kind.") + QString::fromLatin1(kind.data(), qsizetype(kind.size()));
    }
    return _viewSecretRoute(secretId, std::move(contactType), folderId);
}

void ViewSecretRoute::goViewSecret(const QUuid &secretId, std::optional<QUuid> folderId,
                                   const std::optional<ExtraFields> &extra) const {
    viewSecretRouteWithMeta(secretId, folderId, extra).go();
}
