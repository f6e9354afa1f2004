// The security report: building it (49), re-checking a row (82), saving it
// (113) and disposing of it (62).
#include "ReportsTest.h"

#include "account/AccountKeyring.h"
#include "CannedHttpServer.h"
#include "ffi/api/types/SecretRow.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace reportstest::test_security_report {
namespace {

using tvmcore::AccountKeyring;

// The one password of the fixture that scores 4. It must stay above kPasswords, which copies it:
// objects in one source file are initialised in the order of their definitions.
const QString kStrong = QStringLiteral("vT9#qLm2$wXe7&Rk4pZb");

// Every password of the fixture, none of which may reach a saved report.
const QStringList kPasswords{QStringLiteral("password"),          kStrong,
                             QStringLiteral("Marrisca2024"),      QStringLiteral("letmein"),
                             QStringLiteral("breach-fixture-17"), QStringLiteral("abc123")};

// Fills the account with nine secrets, of which seven give a report row: Empty has no password and
// Plain note has nothing to judge. That seven recurs in the tests and in expectSavedUnchecked(),
// so a secret added here changes them all. Tests usually set a breach source, build a report, then
// look up rows with rowOf() or read the saved file with savedText().
class SecurityReportCalls : public ReportsTest {
protected:
    // Creates the secrets in the main folder and archives one at the end. The ids are kept for
    // those that the tests look up; Empty and Plain note are noticed only by the row count.
    void SetUp() override {
        ReportsTest::SetUp();
        const Summary &folder = mainFolder();
        mail = created(folder, metaFor(SecretType::account, QStringLiteral("Mail")),
                       login(QStringLiteral("ada"), QStringLiteral("password")));
        bank = created(folder, metaFor(SecretType::account, QStringLiteral("Bank")),
                       login(QStringLiteral("ada.l"), kStrong));
        // The person's own words: label, user name and host.
        ownWords = created(folder, metaFor(SecretType::account, QStringLiteral("Marrisca")),
                           Secret_Account{.account = QStringLiteral("marrisca"),
                                          .password = QStringLiteral("Marrisca2024"),
                                          .url = QStringLiteral("https://marrisca.example/in")});
        router = created(folder, metaFor(SecretType::password, QStringLiteral("Router")),
                         Secret_Password{.password = QStringLiteral("letmein")});
        // The password here sits in an extra field of a note, not in the secret itself, so its row
        // is found by secret id and field id together.
        notes = created(folder, metaFor(SecretType::note, QStringLiteral("Notes")),
                        noteWithField(QStringLiteral("breach-fixture-17")));
        // The field was built without an id, so the id it received on storing has to be read back
        // before a test can ask for its row.
        fieldId = *stored(folder, notes).secret.userData().fields.at(0).id;
        created(folder, metaFor(SecretType::account, QStringLiteral("Empty")),
                login(QStringLiteral("nobody"), QString()));
        created(folder, metaFor(SecretType::note, QStringLiteral("Plain note")),
                Secret_Note{.text = QStringLiteral("no password here")});
        // The label begins with an equals sign, which spreadsheet programs take as the start of a
        // formula. The saved CSV is checked for the apostrophe that must come before it.
        formula =
            created(folder, metaFor(SecretType::account, QStringLiteral("=cmd|' /C calc'!A0")),
                    login(QStringLiteral("x"), QStringLiteral("abc123")));
        // Shares its password with Router, so equal passwords in two folders must still give two
        // rows. It is moved to the archive after creation and keeps its id, which the tests go on
        // using.
        old = created(folder, metaFor(SecretType::account, QStringLiteral("Old")),
                      login(QStringLiteral("ada"), QStringLiteral("letmein")));
        EXPECT_TRUE(archive(folder, old).done().folderId);
    }

    static Secret login(const QString &user, const QString &password) {
        return Secret_Account{.account = user, .password = password};
    }
    // The field's id stays empty so that storing the note assigns one. SetUp reads it back into
    // fieldId.
    static Secret noteWithField(const QString &password) {
        SecretRow field{.id = std::nullopt,
                        .meta = metaFor(SecretType::password, QStringLiteral("PIN field")),
                        .secret = Secret(Secret_Password{.password = password})};
        return Secret_Note{.text = QStringLiteral("see field"),
                           .userData = UserData{.fields = {field}}};
    }

    // Both parts have to match: without a field id this finds only the row of the secret's own
    // password, so the row of Notes needs fieldId. The pointer leads into the caller's vector and
    // lasts as long as that does. When nothing matches, the test is marked as failed and null is
    // returned, so check the result before using it.
    const SecReportRow *rowOf(const std::vector<SecReportRow> &rows, const QUuid &secret,
                              const std::optional<QString> &field = std::nullopt) {
        for (const SecReportRow &row : rows)
            if (row.document.secretId == secret && row.fieldId == field)
                return &row;
        ADD_FAILURE() << "no row for " << secret.toString().toStdString();
        return nullptr;
    }

    // Saves the report, reads it back and checks on the way that group and others have no rights
    // to the file. The path depends on the format alone, so a second save in one test writes over
    // the first, and the text returned is that of the latest save.
    QString savedText(SecurityReportFormat format, bool includeAll) {
        const QString path = scratchPath(format == SecurityReportFormat::csv
                                             ? QStringLiteral("security-report.csv")
                                             : QStringLiteral("security-report.json"));
        const Message saved = save(path, format, includeAll);
        EXPECT_EQ(saved.action, CORELIB_ACTION_SUCCESS) << saved.text().toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_FALSE(file.permissions() & others) << "owner-only";
        return QString::fromUtf8(file.readAll());
    }

    // The saved files of a report whose breach check did not run: the JSON
    // says why in "breachCheck", and no row is marked either way.
    void expectSavedUnchecked(const QString &breachCheck) {
        const QJsonObject json =
            QJsonDocument::fromJson(savedText(SecurityReportFormat::json, true).toUtf8()).object();
        // The next check wants the key "breached" to be present and null. A missing key would read
        // as undefined, for which isNull() is false, so leaving the key out fails as well.
        EXPECT_EQ(json.value(QStringLiteral("breachCheck")).toString(), breachCheck);
        EXPECT_TRUE(json.value(QStringLiteral("rows"))
                        .toArray()
                        .at(0)
                        .toObject()
                        .value(QStringLiteral("breached"))
                        .isNull());
        // Counts line endings, one for each of the seven rows; the header ends in "breached" and
        // is not counted. Saving with includeAll matters, as the strong password would otherwise
        // be left out.
        EXPECT_EQ(savedText(SecurityReportFormat::csv, true).count(QStringLiteral(",unchecked\r\n")),
                  7);
    }

    // Points the breach lookup at a list from the test data. The tests rely on it holding the
    // passwords of Mail, Router, Old and the field of Notes, and on its not holding those of Bank
    // and Marrisca.
    void breachListOn() {
        setPreference(QStringLiteral("hashcheck.server"),
                      dataUrl(QStringLiteral("breach/sorted-plain.txt")));
    }

    QUuid mail, bank, ownWords, router, notes, formula, old;
    QString fieldId;
};

TEST_F(SecurityReportCalls, JudgesEveryPasswordOfEveryFolderWeakestFirst) {
    breachListOn();
    const std::vector<SecReportRow> rows = report();
    ASSERT_EQ(rows.size(), 7u) << "no row for the empty password or the note";

    // Fatal, since the lines below dereference the row.
    ASSERT_TRUE(rowOf(rows, bank));
    EXPECT_EQ(rowOf(rows, bank)->score, 4);
    EXPECT_FALSE(rowOf(rows, bank)->breached);
    // The password is the label plus a year. It scores this low because the words of the secret
    // itself are taken into account when it is judged.
    EXPECT_EQ(rowOf(rows, ownWords)->score, 1) << "the label, user name and host count";
    EXPECT_FALSE(rowOf(rows, ownWords)->breached);
    for (const QUuid &weak : {mail, router, old}) {
        ASSERT_TRUE(rowOf(rows, weak));
        EXPECT_LE(rowOf(rows, weak)->score, 1);
        EXPECT_TRUE(rowOf(rows, weak)->breached);
    }
    const SecReportRow *field = rowOf(rows, notes, fieldId);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->breached);
    EXPECT_EQ(rowOf(rows, old)->document.folderId, archiveFolder().id) << "the archive too";
    EXPECT_EQ(rowOf(rows, mail)->document.meta.label, QStringLiteral("Mail"));
    EXPECT_EQ(rowOf(rows, mail)->document.folderId, mainFolder().id);
    EXPECT_FALSE(rowOf(rows, mail)->fieldId);

    // Comparing neighbours is enough to prove the whole order. The lowest score comes first;
    // within a score, breached rows precede the others; within those, labels ascend regardless of
    // case. So for two breached rows with equal scores, Mail comes before Old. Equal labels may
    // stand either way round.
    for (size_t i = 1; i < rows.size(); ++i) {
        const SecReportRow &a = rows[i - 1], &b = rows[i];
        const bool ordered =
            a.score < b.score ||
            (a.score == b.score &&
             (a.breached > b.breached ||
              (a.breached == b.breached &&
               a.document.meta.label.compare(b.document.meta.label, Qt::CaseInsensitive) <= 0)));
        EXPECT_TRUE(ordered) << "row " << i;
    }
}

TEST_F(SecurityReportCalls, WithoutABreachSourceNothingIsBreachedAndTheFileSaysOff) {
    // The first pass has no source set, the second has one but with lookups disabled. The order
    // matters: preferences stay in force, so the pass without a source can't follow the one that
    // sets it.
    for (const bool turnedOff : {false, true}) {
        SCOPED_TRACE(turnedOff);
        if (turnedOff) {
            breachListOn();
            setPreference(QStringLiteral("hashcheck.enabled"), false);
        }
        const std::vector<SecReportRow> rows = report();
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(),
                                 [](const SecReportRow &row) { return row.breached; }));
        expectSavedUnchecked(QStringLiteral("off"));
    }
}

// A breach source that is set but cannot be asked never reads as "not
// breached": the report still judges the strength of every password and says
// why the lookup failed; the saved file says "failed" and leaves every row
// unchecked. A re-check with the same source fails.
TEST_F(SecurityReportCalls, ABreachSourceThatFailsLeavesTheStrengthAndSaysWhy) {
    // A range service on loopback that answers every request with an error.
    tvmtest::CannedHttpServer failing("HTTP/1.1 503 Service Unavailable\r\n"
                                      "Content-Length: 0\r\n\r\n");
    // The server's address ends in its default path, which is replaced to look like a range
    // service. Both this server and the refusing port are locals outside the loop, so they last
    // until the final case is done.
    const QString failingService =
        failing.url().replace(QStringLiteral("/dav/"), QStringLiteral("/range/"));
    const tvmtest::RefusingPort closed;
    // Two sources reached over the network and two local files, each failing in its own way. The
    // text in why is only searched for within the reason, so the rest of the wording may change.
    const struct {
        QString source;
        QString why; // a part of the reason
    } cases[] = {
        {failingService, QStringLiteral("status 503")},
        {QStringLiteral("http://127.0.0.1:%1/range/").arg(closed.port()),
         QStringLiteral("unavailable")},
        {dataUrl(QStringLiteral("breach/malformed.txt")), QStringLiteral("not a sorted list")},
        {dataUrl(QStringLiteral("breach/no-such-list.txt")), QStringLiteral("does not exist")},
    };
    for (const auto &[source, why] : cases) {
        SCOPED_TRACE(source.toStdString());
        setPreference(QStringLiteral("hashcheck.server"), source);
        const SecurityReportResult built = reportResult();
        // Fatal, because the optional is dereferenced next.
        ASSERT_TRUE(built.breachCheckFailure.has_value());
        EXPECT_TRUE(built.breachCheckFailure->contains(why))
            << built.breachCheckFailure->toStdString();
        const std::vector<SecReportRow> &rows = built.rows;
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(),
                                 [](const SecReportRow &row) { return row.breached; }));
        EXPECT_EQ(rowOf(rows, bank)->score, 4);
        for (const QUuid &weak : {mail, router, old, ownWords})
            EXPECT_LE(rowOf(rows, weak)->score, 1);
        // Compares the score alone: no row is marked as breached here, so the second sorting key
        // has nothing to separate.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                                   [](const SecReportRow &a, const SecReportRow &b) {
                                       return a.score < b.score;
                                   }))
            << "weakest first, as always";

        expectSavedUnchecked(QStringLiteral("failed"));

        // An empty field id asks for the secret's own password. Unlike building the report, which
        // still delivers rows when the lookup fails, a re-check gives an error and no row.
        const Message recheckFailed = recheck(mainFolder().id, mail, std::nullopt);
        EXPECT_EQ(recheckFailed.action, CORELIB_ACTION_ERROR);
    }
}

TEST_F(SecurityReportCalls, ARecheckJudgesTheSecretAsStoredNowAndReplacesTheKeptRow) {
    breachListOn();
    // The report must exist first: the re-check replaces a row in the kept report, and saving
    // writes that kept report.
    ASSERT_EQ(report().size(), 7u);
    SecretMeta meta = stored(mainFolder(), mail).meta;
    // Changes only the password and passes the stored meta back unchanged, so the label Mail is
    // still there to be found in the saved row.
    ASSERT_FALSE(update(mainFolder(), mail, meta, login(QStringLiteral("ada"), kStrong)).failed());
    const SecReportRow rechecked =
        result<SecReportRow>(recheck(mainFolder().id, mail, std::nullopt));
    EXPECT_EQ(rechecked.score, 4);
    EXPECT_FALSE(rechecked.breached);
    EXPECT_EQ(rechecked.document.secretId, mail);

    // The saved report holds the new row in place of the old one.
    const QString csv = savedText(SecurityReportFormat::csv, true);
    const QString mailId = AccountKeyring::idText(mail);
    // One occurrence means that the row was replaced, not added next to the old one. The file was
    // saved with includeAll, since the new row is no longer a problem and would otherwise be
    // missing.
    EXPECT_EQ(csv.count(mailId), 1);
    // The empty column between the commas is the field id, absent for a secret's own password. The
    // score and breach result after the label come from the re-check.
    EXPECT_TRUE(csv.contains(mailId + QStringLiteral(",,Mail,4,false"))) << csv.toStdString();

    // A field removed from the secret: its password is gone.
    meta = stored(mainFolder(), notes).meta;
    // The new note carries no user data, so the update drops the field along with its password.
    // The re-check below still asks for the old field id and must get a message, not the old
    // judgement.
    ASSERT_FALSE(
        update(mainFolder(), notes, meta, Secret_Note{.text = QStringLiteral("gone")}).failed());
    EXPECT_EQ(recheck(mainFolder().id, notes, fieldId).text(),
              QStringLiteral("This password is no longer in the secret."));
    // A fresh random id belongs to no secret, so the call has to fail.
    EXPECT_EQ(recheck(mainFolder().id, QUuid::createUuid(), std::nullopt).action,
              CORELIB_ACTION_ERROR);
}

TEST_F(SecurityReportCalls, SavedFilesHoldRowsButNeverAPassword) {
    breachListOn();
    const std::vector<SecReportRow> rows = report();
    // Mirrors the rule for saving without includeAll: a row is a problem when its score is 2 or
    // lower, or when it is breached, whatever its score. Both counts of saved rows below rest on
    // it.
    const auto problems = size_t(std::count_if(
        rows.begin(), rows.end(), [](const auto &row) { return row.score <= 2 || row.breached; }));
    ASSERT_EQ(problems, 6u) << "all but the strong one";

    for (const bool includeAll : {false, true}) {
        SCOPED_TRACE(includeAll);
        const QString csv = savedText(SecurityReportFormat::csv, includeAll);
        // The file ends with a line break, so splitting leaves an empty last part; skipping it
        // makes the number of lines one header plus the rows.
        const QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), QStringLiteral("folder,secret,field,label,score,breached"));
        EXPECT_EQ(size_t(lines.size() - 1), includeAll ? rows.size() : problems);
        EXPECT_EQ(csv.contains(AccountKeyring::idText(bank)), includeAll);
        EXPECT_TRUE(csv.contains(QStringLiteral(",'=cmd|' /C calc'!A0,"))) << "neutralised";
        // For a field's row the third column holds the field id, right after the id of its secret.
        EXPECT_TRUE(csv.contains(AccountKeyring::idText(notes) + u',' + fieldId + u','));

        const QString text = savedText(SecurityReportFormat::json, includeAll);
        const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
        // Looks at the raw text because parsing loses the order and layout of the keys: "created"
        // must come first, indented by two spaces.
        EXPECT_TRUE(text.startsWith(QStringLiteral("{\n  \"created\"")));
        EXPECT_EQ(json.value(QStringLiteral("breachCheck")).toString(), QStringLiteral("checked"));
        const QJsonArray saved = json.value(QStringLiteral("rows")).toArray();
        EXPECT_EQ(size_t(saved.size()), includeAll ? rows.size() : problems);
        const QJsonObject first = saved.at(0).toObject();
        // The first saved row must be the first row of the report, so saving keeps the
        // weakest-first order. It is a problem row and therefore present in both passes.
        EXPECT_EQ(first.value(QStringLiteral("secret")).toString(),
                  AccountKeyring::idText(rows[0].document.secretId));
        EXPECT_EQ(first.value(QStringLiteral("score")).toInt(), rows[0].score);
        EXPECT_EQ(first.value(QStringLiteral("breached")).toBool(), rows[0].breached);

        // Searches the whole text of both formats. One of the passwords is the plain word
        // "password", so a column title, key or label containing that word in lower case would
        // fail here too.
        for (const QString &password : kPasswords) {
            EXPECT_FALSE(csv.contains(password)) << password.toStdString();
            EXPECT_FALSE(text.contains(password)) << password.toStdString();
        }
    }
}

// Goes through the states in which no report is kept: before the first build, after disposing, and
// after signing in again. Saving must then refuse with the same message, while disposing succeeds
// with or without a report.
TEST_F(SecurityReportCalls, DisposingDropsTheReportAndAlwaysSucceeds) {
    EXPECT_EQ(
        save(scratchPath(QStringLiteral("none.csv")), SecurityReportFormat::csv, false).text(),
        QStringLiteral("There is no security report to save."));
    ASSERT_EQ(buildReport().action, CORELIB_ACTION_SUCCESS);
    // A report exists at this point, so the error comes from the relative path and not from a
    // missing report.
    EXPECT_EQ(save(QStringLiteral("relative/report.csv"), SecurityReportFormat::csv, false).action,
              CORELIB_ACTION_ERROR);
    EXPECT_EQ(dispose().action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(dispose().action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(
        save(scratchPath(QStringLiteral("after.csv")), SecurityReportFormat::csv, false).text(),
        QStringLiteral("There is no security report to save."));
    // A refused save must not leave an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(scratchPath(QStringLiteral("after.csv"))));

    // Sign-out drops it too; disposing then still succeeds.
    ASSERT_EQ(buildReport().action, CORELIB_ACTION_SUCCESS);
    // The new session is signed in, so the refusal below shows that the report did not survive,
    // not that the account is unavailable.
    signInAgain();
    EXPECT_EQ(
        save(scratchPath(QStringLiteral("again.csv")), SecurityReportFormat::csv, false).text(),
        QStringLiteral("There is no security report to save."));
    // Disposing is tried once more while signed out, where it must not ask for an account.
    ASSERT_EQ(call(117).action, CORELIB_ACTION_SUCCESS);
    EXPECT_EQ(dispose().action, CORELIB_ACTION_SUCCESS);
}

} // namespace
} // namespace reportstest::test_security_report
