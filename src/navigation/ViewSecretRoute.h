#pragma once

#include "ffi/api/types/ExtraFields.h"
#include "navigation/AppRoute.h"
#include "navigation/SecretRoute.h"

// A list of secrets, under which one secret can be shown.
class ViewSecretRoute : public AppRoute {
public:
    // The route of a secret of the list. A contact's kind comes from the
    // document's extra fields.
    SecretRoute viewSecretRouteWithMeta(const QUuid &secretId, std::optional<QUuid> folderId = {},
                                        const std::optional<ExtraFields> &extra = {}) const;
    void goViewSecret(const QUuid &secretId, std::optional<QUuid> folderId = {},
                      const std::optional<ExtraFields> &extra = {}) const;

protected:
    // The location of the list a secret of the folder is shown under.
    virtual Location secretListLocation(const std::optional<QUuid> &folderId) const;
    // Whether a secret's location names its folder (not when the list is
    // the folder).
    virtual bool namesSecretFolder() const { return true; }

private:
    SecretRoute _viewSecretRoute(const QUuid &secretId, std::optional<QString> contactType,
                                 std::optional<QUuid> folderId) const;
};
