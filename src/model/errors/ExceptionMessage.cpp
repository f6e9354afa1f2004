#include "model/errors/ExceptionMessage.h"

#include "corelib_abi.h"
#include "ffi/CoreLibError.h"
#include "ffi/CoreLibInternalFault.h"
#include "ffi/CoreLibPanic.h"
#include "ffi/api/types/MessageError.h"
#include "helpers/FileStorageError.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/CoreLog.h"
#include "model/ServerUrl.h"

#include <QRegularExpression>

#include <memory>
#include <optional>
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

QString fileStorageText(const FileStorageError &error, const AppLocalizations &texts) {
    switch (error.kind()) {
    case FileStorageError::Kind::NotSaved:
        return texts.fileNotSaved(error.reason());
    case FileStorageError::Kind::NotRead:
        return texts.fileNotRead(error.reason());
    case FileStorageError::Kind::DownloadNotSaved:
        return texts.downloadNotSaved(error.reason());
    case FileStorageError::Kind::Other:
        break;
    }
    return QString::fromUtf8(error.what());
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
    if (const auto *file = dynamic_cast<const FileStorageError *>(&error))
        return fileStorageText(*file, currentTexts());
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
    if (std::optional<QString> worded = coreSentenceText(message, texts))
        return *std::move(worded);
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

bool isServerLoginRefused(std::exception_ptr error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CoreLibError &e) {
        return e.message() == QLatin1String(CORELIB_SERVER_LOGIN_REFUSED);
    } catch (...) {
        return false;
    }
}

namespace {

// The texts that fill the holes ("%1", "%2") of one of the core library's
// sentences, when `message` is that sentence.
std::optional<QStringList> holesOf(const char *sentence, const QString &message) {
    static const QRegularExpression hole(QStringLiteral("%[1-9]"));
    const QString pattern = QString::fromLatin1(sentence);
    QString expression = QStringLiteral("^");
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = hole.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        expression += QRegularExpression::escape(pattern.mid(from, found.capturedStart() - from)) +
                      QStringLiteral("(.+)");
        from = found.capturedEnd();
    }
    expression += QRegularExpression::escape(pattern.mid(from)) + u'$';
    const QRegularExpressionMatch match =
        QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption)
            .match(message);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList holes = match.capturedTexts();
    holes.removeFirst();
    return holes;
}

} // namespace

std::optional<QString> coreSentenceText(const QString &message, const AppLocalizations &texts) {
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
        {CORELIB_SERVER_UNREACHABLE, &AppLocalizations::serverUnreachable},
        {CORELIB_SERVER_LOGIN_REFUSED, &AppLocalizations::serverLoginRefused},
        {CORELIB_SERVER_NO_SPACE, &AppLocalizations::serverNoSpace},
        {CORELIB_SERVER_TIMED_OUT, &AppLocalizations::serverTimedOut},
        {CORELIB_SERVER_CERTIFICATE, &AppLocalizations::serverCertificateNotVerified},
        {CORELIB_SERVER_ANSWER_CUT, &AppLocalizations::serverAnswerCut},
        {CORELIB_SERVER_FOLDER_MISSING, &AppLocalizations::serverFolderMissing},
        {CORELIB_SERVER_FOLDER_NOT_CREATED, &AppLocalizations::serverFolderNotCreated},
        {CORELIB_SERVER_FOLDER_NOT_WRITABLE, &AppLocalizations::serverFolderNotWritable},
        // The same state as the server page's own sentence for it.
        {CORELIB_SERVER_HOLDS_NO_ACCOUNT, &AppLocalizations::serverHoldsNothingYet},
        {CORELIB_SERVER_ADDRESS_BLANK, &AppLocalizations::serverAddressBlank},
        {CORELIB_SERVER_ADDRESS_NO_HOST, &AppLocalizations::serverAddressNoHost},
        {CORELIB_SERVER_ALREADY_ADDED, &AppLocalizations::serverAlreadyAdded},
        {CORELIB_SYNC_CLOCK_AHEAD, &AppLocalizations::syncClockAhead},
    };
    for (const auto &[sentence, wording] : worded)
        if (message == QLatin1String(sentence))
            return (texts.*wording)();
    if (message == QLatin1String(CORELIB_SERVER_ADDRESS_SCHEME))
        return texts.serverAddressScheme(QStringLiteral("file:"), QStringLiteral("https:"),
                                         QStringLiteral("http:"));
    if (const auto holes = holesOf(CORELIB_SERVER_ANSWERED_STATUS, message))
        return texts.serverAnsweredStatus(holes->at(0));
    return std::nullopt;
}

namespace {

// The rows the core library named ("line 3: reason; credentials.csv line 9:
// reason; and 4 more rows") as the person's language lists them: by line.
std::optional<QString> refusedRows(const QString &rows, const AppLocalizations &texts) {
    if (const auto one = holesOf("line %1: %2", rows)) {
        if (one->at(1) == QLatin1String(CORELIB_CSV_TOO_MANY_ROWS))
            return texts.importTooManyRows();
        if (one->at(1) == QLatin1String(CORELIB_CSV_HEADER_TOO_WIDE))
            return texts.importHeaderTooWide();
    }
    static const QRegularExpression line(QStringLiteral("(?:^|; )((?:\\S+ )?)line (\\d+): "));
    QStringList lines;
    for (QRegularExpressionMatchIterator it = line.globalMatch(rows); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        lines << found.captured(1) + found.captured(2);
    }
    if (lines.isEmpty())
        return std::nullopt;
    static const QRegularExpression more(QStringLiteral("; and \\d+ more"));
    if (rows.contains(more))
        lines << QStringLiteral("...");
    return texts.importRowsRefused(lines.join(QStringLiteral(", ")));
}

} // namespace

std::optional<QString> importRefusalText(const QString &message, const QString &program,
                                         const AppLocalizations &texts) {
    using Wording = QString (AppLocalizations::*)() const;
    static const std::pair<const char *, Wording> worded[] = {
        {CORELIB_IMPORT_FILE_EMPTY, &AppLocalizations::importFileEmpty},
        {CORELIB_IMPORT_FILE_NOT_TEXT, &AppLocalizations::importFileNotText},
        {CORELIB_IMPORT_FILE_TOO_LARGE, &AppLocalizations::importFileTooLarge},
        {CORELIB_IMPORT_FILE_CHANGED, &AppLocalizations::importFileChanged},
        {CORELIB_IMPORT_ARCHIVE_TOO_MANY_ROWS, &AppLocalizations::importTooManyRows},
        {CORELIB_IMPORT_TOO_MUCH_MEMORY, &AppLocalizations::importTooMuchMemory},
        {CORELIB_ZIP_NOT_AN_ARCHIVE, &AppLocalizations::importNotZip},
        {CORELIB_ZIP_DAMAGED, &AppLocalizations::importZipDamaged},
        {CORELIB_ZIP_ENTRY_CHECKSUM, &AppLocalizations::importZipDamaged},
        {CORELIB_ZIP_OUT_OF_MEMORY, &AppLocalizations::importZipUnreadable},
        {CORELIB_ZIP_UNREADABLE, &AppLocalizations::importZipUnreadable},
        {CORELIB_ZIP_COMPRESSION, &AppLocalizations::importZipUnreadable},
        {CORELIB_ZIP_ENCRYPTED, &AppLocalizations::importZipEncrypted},
        {CORELIB_ZIP_NAME_OUTSIDE, &AppLocalizations::importZipUnsafe},
        {CORELIB_ZIP_NAME_TWICE, &AppLocalizations::importZipUnsafe},
        {CORELIB_FILE_MISSING, &AppLocalizations::importFileMissing},
        {CORELIB_FILE_NOT_READABLE, &AppLocalizations::importFileNotReadable},
        {CORELIB_FILE_NOT_OPENED, &AppLocalizations::importFileNotOpened},
        {CORELIB_FILE_READ_CUT, &AppLocalizations::importFileNotOpened},
        {CORELIB_FILE_IS_FOLDER, &AppLocalizations::importNotAFile},
        {CORELIB_FILE_IS_PIPE, &AppLocalizations::importNotAFile},
        {CORELIB_FILE_IS_DEVICE, &AppLocalizations::importNotAFile},
        {CORELIB_FILE_NOT_ORDINARY, &AppLocalizations::importNotAFile},
        {CORELIB_FOLDER_FILE_NOT_ONE, &AppLocalizations::importNotAFolderFile},
        {CORELIB_FOLDER_FILE_DAMAGED, &AppLocalizations::importFolderFileDamaged},
        // What no folder file this application writes holds.
        {CORELIB_FOLDER_FILE_STRAY_ENTRY, &AppLocalizations::importFolderFileDamaged},
        {CORELIB_FOLDER_FILE_HEADER_TOO_LARGE, &AppLocalizations::importFolderFileDamaged},
        {CORELIB_FOLDER_FILE_KDF_COSTS, &AppLocalizations::importFolderFileDamaged},
        {CORELIB_FOLDER_FILE_FILE_MISSING, &AppLocalizations::importFolderFileDamaged},
        {CORELIB_FOLDER_FILE_NEWER, &AppLocalizations::importFolderFileNewer},
        {CORELIB_FOLDER_FILE_PASSWORD_REFUSED, &AppLocalizations::passwordIsNotCorrect},
        {CORELIB_FOLDER_FILE_REFUSED, &AppLocalizations::importFolderFileRefused},
        {CORELIB_FOLDER_ALREADY_HERE, &AppLocalizations::importFolderAlreadyHere},
        {CORELIB_VCARD_FILE_TOO_LARGE, &AppLocalizations::importFileTooLarge},
        {CORELIB_VCARD_TOO_MUCH_MEMORY, &AppLocalizations::importTooMuchMemory},
        {CORELIB_VCARD_TOO_MANY_CARDS, &AppLocalizations::importTooManyContactCards},
        {CORELIB_VCARD_NO_CARD, &AppLocalizations::importNoContactCard},
    };
    for (const auto &[sentence, wording] : worded)
        if (message == QLatin1String(sentence))
            return (texts.*wording)();
    // The program's name as the format list shows it, not as the core
    // library wrote it.
    if (!program.isEmpty() && holesOf(CORELIB_NOT_AN_EXPORT, message))
        return texts.importNotAnExport(program);
    if (!program.isEmpty() && holesOf(CORELIB_IMPORT_NO_CSV_IN_ARCHIVE, message))
        return texts.importNoCsvInArchive(program);
    if (const auto holes = holesOf(CORELIB_IMPORT_ENTRY_EMPTY, message))
        return texts.importEntryEmpty(holes->at(0));
    if (const auto holes = holesOf(CORELIB_IMPORT_ENTRY_NOT_TEXT, message))
        return texts.importEntryNotText(holes->at(0));
    if (const auto holes = holesOf(CORELIB_IMPORT_ENTRY_ROWS_REFUSED, message))
        return refusedRows(holes->at(1), texts);
    if (const auto holes = holesOf(CORELIB_IMPORT_ROWS_REFUSED, message))
        return refusedRows(holes->at(0), texts);
    if (const auto holes = holesOf(CORELIB_IMPORT_TOO_MANY_VALUES, message))
        return texts.importTooManyValues(holes->at(0).toInt());
    if (const auto holes = holesOf(CORELIB_ZIP_TOO_MANY_ENTRIES, message))
        return texts.importZipTooManyEntries(holes->at(0).toInt());
    if (const auto holes = holesOf(CORELIB_ZIP_ENTRY_TOO_LARGE, message))
        return texts.importZipEntryTooLarge(holes->at(0));
    if (const auto holes = holesOf(CORELIB_ZIP_TOO_LARGE, message))
        return texts.importZipTooLarge(holes->at(0));
    // A contact file's refused line or card, by its number; its reason only
    // where the person can act on it.
    if (const auto holes = holesOf(CORELIB_VCARD_CARD_REFUSED, message))
        return texts.importContactCardRefused(holes->at(0).toInt(), holes->at(1).toInt());
    if (const auto holes = holesOf(CORELIB_VCARD_LINE_REFUSED, message))
        return holes->at(1) == QLatin1String(CORELIB_VCARD_NOT_UTF8)
                   ? texts.importContactLineNotText(holes->at(0).toInt())
                   : texts.importContactLineRefused(holes->at(0).toInt());
    return std::nullopt;
}

std::exception_ptr importRefusal(std::exception_ptr failure, const QString &program,
                                 const AppLocalizations &texts) {
    try {
        std::rethrow_exception(failure);
    } catch (const MessageError &refused) {
        if (const std::optional<QString> text =
                importRefusalText(refused.message(), program, texts))
            return std::make_exception_ptr(MessageError(*text));
    } catch (...) {
    }
    return failure;
}
