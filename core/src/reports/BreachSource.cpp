/*
 * Chooses the service that an account's passwords are looked up with, and turns a password into
 * the hash that the lookup takes.
 */
#include "reports/BreachSource.h"

#include "algorithms/BreachCheck.h"
#include "app/CoreApplication.h"
#include "prefs/PreferenceStore.h"
#include "runtime/CoreRuntime.h"

#include <QCryptographicHash>

#include <sodium.h>

// The build's breach-check service comes from the build (core/CMakeLists.txt).
#ifndef TVM_BREACH_CHECK_URL
#error "TVM_BREACH_CHECK_URL is set by the build"
#endif

namespace tvmcore {

BreachSource BreachSource::forAccount(CoreRuntime &runtime, const QString &address) {
    std::optional<PreferenceValue> enabled;
    std::optional<PreferenceValue> server;
    // Without an opened application both preferences stay unset, and the build's service is used.
    if (const std::shared_ptr<CoreApplication> application = runtime.application()) {
        enabled = application->preferences().get(address, QStringLiteral("hashcheck.enabled"));
        server = application->preferences().get(address, QStringLiteral("hashcheck.server"));
    }
    // Only a stored false turns the check off, and it wins over a stored server. A missing value
    // or one of another kind counts as on.
    if (enabled && std::holds_alternative<bool>(*enabled) && !std::get<bool>(*enabled))
        return BreachSource(std::nullopt);
    // A stored empty text names no service, as in the application.
    if (server && std::holds_alternative<QString>(*server)) {
        const QString own = std::get<QString>(*server).trimmed();
        if (!own.isEmpty())
            return BreachSource(own);
    }
    const QString builtIn = QStringLiteral(TVM_BREACH_CHECK_URL).trimmed();
    return BreachSource(builtIn.isEmpty() ? std::nullopt : std::optional(builtIn));
}

bool BreachSource::breached(QByteArrayView password) const {
    QByteArray digest = QCryptographicHash::hash(password, QCryptographicHash::Sha1);
    QByteArray hex = digest.toHex();
    const QString hash = QString::fromLatin1(hex);
    // hash is a separate copy, so wiping these buffers leaves it intact. They are wiped before the
    // lookup so that it happens even when the lookup throws.
    sodium_memzero(digest.data(), size_t(digest.size()));
    sodium_memzero(hex.data(), size_t(hex.size()));
    return BreachCheck::passwordHashExists(hash, _server);
}

} // namespace tvmcore
