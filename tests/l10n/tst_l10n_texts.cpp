// The English texts as the catalogue returns them, and a text for every key in every
// language.

#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsEn.h"
#include "l10n/AppLocalizationsProbe.h"
#include "l10n/lookupAppLocalizations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "TestEntries.h"

namespace tst_l10n_texts {

using namespace Qt::StringLiterals;

// Compares what the catalogues return with the data and with literal texts. The probe functions
// list the messages of a catalogue as pairs of key and text, with parameters filled by samples;
// the tests use them to count the English messages, to match them against en.json, and to look for
// blank texts in all supported languages. The two table-driven tests call the English getters
// directly instead, with real arguments for the templates. Their _data slots evaluate the getters
// while building rows, so the test slots only compare two strings.
class TstL10nTexts : public QObject {
    Q_OBJECT

private slots:
    void keyCount();
    void englishMatchesItsData();
    void everyLanguageHasEveryText();
    void spotChecks_data();
    void spotChecks();
    void templates_data();
    void templates();
};

void TstL10nTexts::keyCount() {
    const AppLocalizationsEn en;
    // The counts are exact, so adding or removing a message means changing them. Together they
    // give the size expected of en.json below: 869 + 90 = 959.
    QCOMPARE(probePlainMessages(en).size(), 869);
    QCOMPARE(probeParameterisedMessages(en).size(), 90);
}

// Every English text survives the trip from its data file into the program unchanged.
void TstL10nTexts::englishMatchesItsData() {
    QFile file(QStringLiteral(TVM_L10N_MESSAGES "/en.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    // With the key counts this closes the comparison in both directions: the loops below find
    // messages absent from the file, and the size reveals entries in the file that the probes do
    // not list.
    QCOMPARE(data.size(), 959);

    const AppLocalizationsEn en;
    for (const ProbedMessage &m : probePlainMessages(en)) {
        // A missing key would read as an empty string in the comparison below, so the type is
        // checked first, which also names the key in the failure.
        QVERIFY2(data.value(m.key).isString(), qPrintable(m.key));
        QCOMPARE(m.text, data.value(m.key).toString());
        // English texts write an ellipsis as three dots, so the single character U+2026 is refused
        // in plain messages.
        QVERIFY2(!m.text.contains(QChar(0x2026)), qPrintable(m.key));
    }
    for (const ProbedMessage &m : probeParameterisedMessages(en)) {
        // A parameterised entry is an object with the template under "text" and its parameters,
        // each with a name and type, under "parameters". If the key is missing, the expected text
        // is empty and the comparison fails.
        const QJsonObject entry = data.value(m.key).toObject();
        QString expected = entry.value(u"text"_s).toString();
        // This repeats by hand what the probe is expected to have filled in. For a template "{n}
        // files, {size}" with n an integer and size of neither special type, the result is
        // "1234567 files, {size}".
        for (const QJsonValue &p : entry.value(u"parameters"_s).toArray()) {
            const QString placeholder = u'{' + p[u"name"_s].toString() + u'}';
            if (p[u"type"_s].toString() == u"integer"_s)
                expected.replace(placeholder, u"1234567"_s);
            else if (p[u"type"_s].toString() == u"address"_s)
                expected.replace(placeholder, u'\u2068' + placeholder + u'\u2069');
        }
        QCOMPARE(m.text, expected);
    }
}

void TstL10nTexts::everyLanguageHasEveryText() {
    // The list is not filtered by pending languages, so those must return a text for each key as
    // well.
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        // The pointer owns the catalogue and keeps it alive for both loops, which use it through a
        // reference.
        const std::unique_ptr<AppLocalizations> catalogue = lookupAppLocalizations(code);
        for (const ProbedMessage &m : probePlainMessages(*catalogue))
            QVERIFY2(!m.text.trimmed().isEmpty(), qPrintable(code + u' ' + m.key));
        for (const ProbedMessage &m : probeParameterisedMessages(*catalogue))
            QVERIFY2(!m.text.trimmed().isEmpty(), qPrintable(code + u' ' + m.key));
    }
}

void TstL10nTexts::spotChecks_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // The catalogue is needed only while the rows are built, since each row stores its own copy of
    // the text.
    const AppLocalizationsEn en;
    // Sign-in, accounts, navigation and system messages.
    QTest::newRow("acceptChooseNotice")
        << en.acceptChooseNotice()
        << u"You must be signed in on the other device; navigate to Settings > Devices and tap "
           "the Connect Device button."_s;
    QTest::newRow("signupLocalFirst")
        << en.signupLocalFirst()
        << u"The encrypted account data is stored on this device, if you lose your device you "
           "won't be able to access your account without a backup."_s;
    QTest::newRow("softwareUpdateWhatsChanged")
        << en.softwareUpdateWhatsChanged() << u"What's changed?"_s;
    QTest::newRow("signingIn") << en.signingIn() << u"Signing in..."_s;
    QTest::newRow("softwareUpdateInstallerNotSupported")
        << en.softwareUpdateInstallerNotSupported()
        << u"software update installer not supported on this platform"_s;
    QTest::newRow("errorReportMessage")
        << en.errorReportMessage()
        << u"An error happened that we are unable to recover from, we're very sorry; please help "
           "us improve by sending an error report."_s;
    // Secrets, lists and forms.
    QTest::newRow("passwordTypeLettersNumbers")
        << en.passwordTypeLettersNumbers() << u"Letters & Numbers"_s;
    QTest::newRow("addCustomField")
        << en.addCustomField() << u"Add files, notes, passwords and more..."_s;
    QTest::newRow("identityKindIdCard") << en.identityKindIdCard() << u"Id card"_s;
    QTest::newRow("emptyFilterPem")
        << en.emptyFilterPem() << u"Certificates and private keys (PEM encoded)"_s;
    // The getter names end in an underscore because export and delete are C++ keywords; import
    // follows the same pattern. The row names and the message keys go without it.
    QTest::newRow("export") << en.export_() << u"Export"_s;
    QTest::newRow("import") << en.import_() << u"Import"_s;
    // Dialogs.
    QTest::newRow("deleteAccountText")
        << en.deleteAccountText()
        << u"Permanently delete this account including all it's secrets, to begin confirm the "
           "account password."_s;
    QTest::newRow("delete") << en.delete_() << u"Delete"_s;
    QTest::newRow("compactingAccount") << en.compactingAccount() << u"Compacting account..."_s;
    // Settings.
    QTest::newRow("editFolderDeleteDetail")
        << en.editFolderDeleteDetail() << u"Permananently delete this folder"_s;
    QTest::newRow("noProblemsText")
        << en.noProblemsText()
        << u"We checked all the passwords in this account and you got the all clear!"_s;
    QTest::newRow("settingAuthenticationSubTitle")
        << en.settingAuthenticationSubTitle() << u"Enhance security with TouchID, FaceID or PIN"_s;
    QTest::newRow("loadingFolderEvents")
        << en.loadingFolderEvents() << u"Loading folder event logs..."_s;
}

void TstL10nTexts::spotChecks() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// Each row calls a getter with sample arguments and gives the finished text. Where a message takes
// several arguments, the samples differ from each other, so two swapped arguments would show up as
// a mismatch.
void TstL10nTexts::templates_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // Addresses (a server's, an account's, a location) go in isolated.
    const AppLocalizationsEn en;
    const QString pdf = u"a.pdf"_s;
    const QString srv = u"https://sync.example"_s;
    QTest::newRow("accountNotFoundDetail")
        << en.accountNotFoundDetail(u"0xab"_s) << u"Could not find account \"\u20680xab\u2069\""_s;
    QTest::newRow("applicationVersion")
        << en.applicationVersion(u"1.2.3"_s, u"45"_s) << u"1.2.3 (build 45)"_s;
    QTest::newRow("archiving") << en.archiving(u"Bank"_s) << u"Archiving Bank..."_s;
    QTest::newRow("auditLogDataFolder") << en.auditLogDataFolder(u"f1"_s) << u"folder = f1"_s;
    QTest::newRow("auditLogDataSecret")
        << en.auditLogDataSecret(u"f1"_s, u"s2"_s) << u"folder = f1, secret = s2"_s;
    QTest::newRow("checkingServer")
        << en.checkingServer(srv) << u"Check server \u2068https://sync.example\u2069"_s;
    // This id goes in without marks, unlike the account id above: isolation depends on how the
    // parameter is declared, not on what the value looks like.
    QTest::newRow("contactMissing") << en.contactMissing(u"c9"_s) << u"Contact missing (c9)"_s;
    QTest::newRow("creatingSecret") << en.creatingSecret(u"Mail"_s) << u"Creating Mail..."_s;
    // Only the server address is isolated; the file name beside it goes in bare.
    QTest::newRow("deleteFileUrl")
        << en.deleteFileUrl(pdf, srv) << u"Delete a.pdf on \u2068https://sync.example\u2069"_s;
    QTest::newRow("deleting") << en.deleting(u"Mail"_s) << u"Deleting Mail..."_s;
    QTest::newRow("downloadFile") << en.downloadFile(pdf) << u"Download a.pdf"_s;
    QTest::newRow("downloadFileUrl") << en.downloadFileUrl(pdf, srv)
                                     << u"Download a.pdf from \u2068https://sync.example\u2069"_s;
    QTest::newRow("downloadFileUrlBytes")
        << en.downloadFileUrlBytes(pdf, srv, u"2 kB"_s)
        << u"Download a.pdf from \u2068https://sync.example\u2069 (2 kB)"_s;
    QTest::newRow("emptyFilterAction") << en.emptyFilterAction(u"card"_s) << u"Create new card"_s;
    QTest::newRow("emptyFilterType") << en.emptyFilterType(u"cards"_s) << u"No cards yet"_s;
    QTest::newRow("emptyFolder") << en.emptyFolder(u"Work"_s) << u"Work is empty"_s;
    QTest::newRow("encrypting") << en.encrypting(pdf) << u"Encrypting a.pdf..."_s;
    QTest::newRow("exportFailure")
        << en.exportFailure(u"disk full"_s) << u"Export failed (disk full)"_s;
    // The one-character ellipsis here belongs to the shortened address passed in, while the three
    // dots at the end come from the text.
    QTest::newRow("fetchingAccount")
        << en.fetchingAccount(u"0x12…ab"_s) << u"Fetching account \u20680x12…ab\u2069..."_s;
    QTest::newRow("fieldLabelTitle") << en.fieldLabelTitle(u"Email"_s) << u"New Email"_s;
    // The count is passed as a number, but the size arrives as a string that is already formatted,
    // unit included.
    QTest::newRow("filesUsageSize") << en.filesUsageSize(4, u"3 MB"_s) << u"4 files, 3 MB"_s;
    QTest::newRow("folderNotFoundDetail")
        << en.folderNotFoundDetail(u"f1"_s) << u"Could not find folder \"f1\""_s;
    QTest::newRow("httpNetworkError") << en.httpNetworkError(503) << u"network error, status 503"_s;
    QTest::newRow("importing") << en.importing(u"export.csv"_s) << u"Importing export.csv..."_s;
    QTest::newRow("integrityCorruptFile")
        << en.integrityCorruptFile(u"a.bin"_s) << u"Corrupt file a.bin"_s;
    QTest::newRow("integrityFileNotFound")
        << en.integrityFileNotFound(u"a.bin"_s) << u"File not found a.bin"_s;
    QTest::newRow("integrityProblems") << en.integrityProblems(2) << u"2 problems found"_s;
    QTest::newRow("invalidAppLinkAccount")
        << en.invalidAppLinkAccount(u"0xab"_s)
        << u"Invalid app link, account not found: \u20680xab\u2069"_s;
    QTest::newRow("logFilesDetail") << en.logFilesDetail(3, u"12 kB"_s) << u"3 file(s) 12 kB"_s;
    // The arguments are file, folder and server in the order they appear in the English sentence.
    QTest::newRow("moveFileUrl") << en.moveFileUrl(pdf, u"Work"_s, srv)
                                 << u"Move a.pdf to Work on \u2068https://sync.example\u2069"_s;
    QTest::newRow("moveToFolder") << en.moveToFolder(u"Work"_s) << u"Move to Work"_s;
    QTest::newRow("moving") << en.moving(u"Mail"_s) << u"Moving Mail..."_s;
    QTest::newRow("newSecretTitle") << en.newSecretTitle(u"Note"_s) << u"New Note"_s;
    // The marks sit inside the quotation marks, so the quotes belong to the sentence and only the
    // location is isolated.
    QTest::newRow("pageUriNotFound") << en.pageUriNotFound(u"/nowhere"_s)
                                     << u"No page found for location \"\u2068/nowhere\u2069\""_s;
    QTest::newRow("secretMoved") << en.secretMoved(u"archive"_s) << u"Secret moved to archive"_s;
    // These addresses are inserted without isolating marks. Inside an href attribute the marks
    // would become part of the link target.
    QTest::newRow("signupLegalLinks")
        << en.signupLegalLinks(u"https://x/legal/privacy/"_s, u"https://x/legal/terms/"_s,
                               u"https://x/legal/acceptable-use/"_s)
        << u"By creating an account you agree to our <a href=\"https://x/legal/privacy/\">privacy "
           "policy</a>, <a href=\"https://x/legal/terms/\">terms of use</a> and <a "
           "href=\"https://x/legal/acceptable-use/\">acceptable use policy</a>."_s;
    QTest::newRow("tagNotFoundDetail")
        << en.tagNotFoundDetail(u"red"_s) << u"Could not find tag \"red\""_s;
    QTest::newRow("timeTravelText")
        << en.timeTravelText(u"Work"_s)
        << u"You are viewing the read-only contents of the Work folder, you can look around and "
           "view the secrets at this point in time but cannot make any changes. Files are not "
           "supported in time travel mode if you download a file it will be the latest version."_s;
    // The unit is part of each text, so hour and minutes are separate messages rather than plural
    // forms of one.
    QTest::newRow("timeoutHour") << en.timeoutHour(1) << u"1 hour"_s;
    QTest::newRow("timeoutMinutes") << en.timeoutMinutes(15) << u"15 minutes"_s;
    QTest::newRow("timeoutSeconds") << en.timeoutSeconds(30) << u"30 seconds"_s;
    // Attempt comes first and the maximum second: 2 and 5 give "Retry 2 / 5", where swapped
    // arguments would give "Retry 5 / 2".
    QTest::newRow("transferRetry") << en.transferRetry(2, 5) << u"Retry 2 / 5"_s;
    QTest::newRow("transfersDownload") << en.transfersDownload(3) << u"Download 3"_s;
    QTest::newRow("transfersUpload") << en.transfersUpload(4) << u"Upload 4"_s;
    QTest::newRow("typeNotFoundDetail")
        << en.typeNotFoundDetail(u"age"_s) << u"Could not find secret type \"age\""_s;
    QTest::newRow("unarchiving") << en.unarchiving(u"Mail"_s) << u"Unarchiving Mail..."_s;
    QTest::newRow("updatingSecret") << en.updatingSecret(u"Mail"_s) << u"Updating Mail..."_s;
    QTest::newRow("uploadFileUrl")
        << en.uploadFileUrl(pdf, srv) << u"Upload a.pdf to \u2068https://sync.example\u2069"_s;
    QTest::newRow("uploadFileUrlBytes")
        << en.uploadFileUrlBytes(pdf, srv, u"2 kB"_s)
        << u"Upload a.pdf to \u2068https://sync.example\u2069 (2 kB)"_s;
    QTest::newRow("verifyFile") << en.verifyFile(pdf) << u"Verify a.pdf"_s;
}

void TstL10nTexts::templates() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    // QCOMPARE prints both strings when they differ, and the row name tells which getter produced
    // the actual one.
    QCOMPARE(actual, expected);
}

TVM_TEST_GUILESS_MAIN(TstL10nTexts)

} // namespace tst_l10n_texts
#include "tst_l10n_texts.moc"
