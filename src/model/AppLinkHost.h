#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// What following an app link needs of the application model.
class AppLinkHost {
public:
    virtual ~AppLinkHost() = default;

    // The signed-in account; none while signed out.
    virtual std::optional<AccountInfo> signedInAccount() const = 0;
    // Clears the selection of the signed-in user's document lists.
    virtual void clearListSelection() = 0;
    virtual QCoro::Task<void> signOut(bool navigate, QString routePath) = 0;
};
