#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/TotpState.h"

#include <QFuture>
#include <QString>

// One-time passwords from their URLs.
namespace tvm::totp {

// The secret that a one-time-password URL describes (the totp variant).
QFuture<Secret> getTotpSecretByUri(const QString &url);
// The current code of a one-time-password URL.
QFuture<TotpState> getTotpState(const QString &url);

} // namespace tvm::totp
