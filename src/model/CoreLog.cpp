#include "model/CoreLog.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationApi.h"
#include "model/ServerUrl.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcCoreLog, "tvm.model.log")
}

void CoreLog::info(const QString &text) {
    const QString line = textWithoutServerPasswords(text);
    if (!CoreLib::isInitialised()) {
        qCInfo(lcCoreLog).noquote() << line;
        return;
    }
    try {
        tvm::application::logInfo(line);
    } catch (const std::exception &) {
        qCInfo(lcCoreLog).noquote() << line;
    }
}

void CoreLog::warn(const QString &text) {
    const QString line = textWithoutServerPasswords(text);
    if (!CoreLib::isInitialised()) {
        qCWarning(lcCoreLog).noquote() << line;
        return;
    }
    try {
        tvm::application::logWarn(line);
    } catch (const std::exception &) {
        qCWarning(lcCoreLog).noquote() << line;
    }
}
