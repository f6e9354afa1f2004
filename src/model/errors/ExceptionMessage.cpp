#include "model/errors/ExceptionMessage.h"

#include "corelib_abi.h"
#include "ffi/CoreLibError.h"
#include "ffi/CoreLibInternalFault.h"
#include "ffi/CoreLibPanic.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/CoreLog.h"
#include "model/ServerUrl.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

const AppLocalizations &currentTexts() {
    try {
        return AppLocalizations::current();
    } catch (const std::logic_error &) {
        // Before any catalogue is loaded: the reference language.
        static const std::unique_ptr<AppLocalizations> reference =
            lookupAppLocalizations(QStringLiteral("en"));
        return *reference;
    }
}

QString internalFault() {
    return currentTexts().internalErrorMessage();
}

QString messageOf(const std::exception &error) {
    if (const auto *coreError = dynamic_cast<const CoreLibError *>(&error))
        return coreMessageText(coreError->message(), currentTexts());
    if (const auto *panic = dynamic_cast<const CoreLibPanic *>(&error))
        return panic->message() == QLatin1String(CORELIB_INTERNAL_FAULT) ? internalFault()
                                                                         : panic->message();
    if (const auto *fault = dynamic_cast<const CoreLibInternalFault *>(&error)) {
        // The person reads the general sentence; the details go to the log.
        CoreLog::warn(QStringLiteral("internal fault: ") + QString::fromUtf8(fault->what()));
        return internalFault();
    }
    return QString::fromUtf8(error.what());
}

QString detailsOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CoreLibError &e) {
        return e.message();
    } catch (const CoreLibPanic &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

// Whatever an error says reaches a screen or a report: a server address in
// it never carries its password.
QString getExceptionMessage(const std::exception &error) {
    return textWithoutServerPasswords(messageOf(error));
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

QString getExceptionDetails(std::exception_ptr error) {
    if (!error)
        return QStringLiteral("Unknown error");
    return textWithoutServerPasswords(detailsOf(error));
}

QString coreMessageText(const QString &message, const AppLocalizations &texts) {
    using Wording = QString (AppLocalizations::*)() const;
    static const std::pair<const char *, Wording> worded[] = {
        {CORELIB_DEVICE_REVOKED, &AppLocalizations::deviceRevokedByOther},
        {CORELIB_PASSWORD_NOT_CORRECT, &AppLocalizations::passwordIsNotCorrect},
        {CORELIB_PAIRING_LINK_INVALID, &AppLocalizations::pairingLinkInvalid},
        {CORELIB_PAIRING_LINK_EXPIRED, &AppLocalizations::pairingLinkExpired},
        {CORELIB_PAIRING_LINK_USED, &AppLocalizations::pairingLinkUsed},
        {CORELIB_PAIRING_STOPPED_BY_OTHER, &AppLocalizations::pairingStoppedByOther},
        {CORELIB_PAIRING_ENDED_BY_OTHER, &AppLocalizations::pairingEndedByOther},
        {CORELIB_ACCOUNT_ALREADY_HERE, &AppLocalizations::pairingAccountAlreadyHere},
    };
    for (const auto &[sentence, wording] : worded)
        if (message == QLatin1String(sentence))
            return (texts.*wording)();
    return textWithoutServerPasswords(message);
}

bool isDeviceRevoked(const QString &message) {
    return message == QLatin1String(CORELIB_DEVICE_REVOKED);
}

bool isDeviceRevoked(std::exception_ptr error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CoreLibError &e) {
        return isDeviceRevoked(e.message());
    } catch (...) {
        return false;
    }
}

bool isNotAnExport(const QString &message) {
    const QString pattern = QString::fromLatin1(CORELIB_NOT_AN_EXPORT);
    const qsizetype hole = pattern.indexOf(QStringLiteral("%1"));
    const QString before = pattern.left(hole);
    const QString after = pattern.mid(hole + 2);
    return message.size() > before.size() + after.size() && message.startsWith(before) &&
           message.endsWith(after);
}
