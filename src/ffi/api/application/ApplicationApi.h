#pragma once

#include <QFuture>
#include <QString>

// Logging through the core library, into the application log. Callers
// neither await nor check these; the core library reports no errors for them.
namespace tvm::application {

QFuture<void> logInfo(const QString &message);
QFuture<void> logWarn(const QString &message);

} // namespace tvm::application
