#include "app/ExceptionMessage.h"

#include "ffi/CoreLibError.h"
#include "ffi/CoreLibPanic.h"

QString getExceptionMessage(const std::exception &error) {
    if (const auto *coreError = dynamic_cast<const CoreLibError *>(&error))
        return coreError->message();
    if (const auto *panic = dynamic_cast<const CoreLibPanic *>(&error))
        return panic->message();
    return QString::fromUtf8(error.what());
}

QString getExceptionMessage(std::exception_ptr error) {
    if (!error)
        return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return getExceptionMessage(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
