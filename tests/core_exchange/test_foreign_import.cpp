// Other programs' exports imported through the numbered calls into a real
// account: each hand-made fixture lands in a new folder that the folder
// list, the document list, the secret reader and the search all see; each
// broken one is refused with a sentence and leaves the account as it was.

#include "SecretCallsTest.h"

#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "algorithms/OtpAuthUri.h"
#include "exchange/ZipWriter.h"
#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/ImportResult.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/vcard/Vcard.h"
#include "secrets/SecretEditor.h"

#include <QDirIterator>
#include <QMap>

#include <sys/stat.h>

namespace secrettest::test_foreign_import {
namespace {

// TVM_TEST_DATA has to name the directory that holds the import fixtures. Without it the path
// starts at /import and the files are not found.
QString dataPath(const QString &name) {
    return qEnvironmentVariable("TVM_TEST_DATA") + QStringLiteral("/import/") + name;
}

// A stored secret with what the checks compare.
struct Found {
    // Holds a copy of what the reader returned, so a Found stays usable after the reply is gone.
    SecretData data;
    const UserData &user() const { return data.secret.userData(); }
    // The note fields by name.
    QMap<QString, QString> fields() const {
        // A map makes the comparison independent of the order of the rows. Rows that are not notes
        // fail the check and are left out; of two rows with one label the later replaces the
        // earlier.
        QMap<QString, QString> byName;
        for (const SecretRow &row : user().fields) {
            EXPECT_EQ(row.meta.kind, SecretType::note);
            if (const auto *note = row.secret->as<Secret_Note>())
                byName.insert(row.meta.label, note->text);
        }
        return byName;
    }
    // A secret without a comment and one with an empty comment both read as an empty string here,
    // so a check against "" accepts either.
    QString comment() const { return user().comment.value_or(QString()); }
    // Returns the secret as the wanted variant. For another variant it records a failure and
    // returns a default object, so the checks that follow can run on instead of reading through a
    // null pointer. The object is static because a reference to it leaves the function.
    template <typename T> const T &as() const {
        static const T none{};
        const T *value = data.secret.as<T>();
        EXPECT_TRUE(value) << "unexpected variant";
        return value ? *value : none;
    }
};

using Fields = QMap<QString, QString>;
using Tags = std::vector<QString>;

// Sends the import call and reads the account back through the calls an app would use, so the
// tests judge what a person would see and not the importer's internals.
class ForeignImportTest : public SecretCallsTest {
protected:
    // Sends the path and not the content: the core opens the file itself, which is why the tests
    // can also hand it a folder, a pipe or a missing file.
    Message importFile(ImportFormat format, const QString &path, const QString &name) {
        return call(76, [&](WireWriter &w) {
            tvm::wire::write(w, ImportTarget{.format = format, .path = path, .folderName = name});
        });
    }
    std::vector<Summary> folders() { return result<std::vector<Summary>>(call(84)); }
    std::vector<Document> documentsOf(const QUuid &folderId) {
        return result<std::vector<Document>>(call(91, [&](WireWriter &w) {
            tvm::wire::write(w, std::vector<DocumentView>{DocumentView_Vault{.field0 = folderId}});
            tvm::wire::write(w, std::optional<ArchiveFilter>());
        }));
    }
    std::vector<Document> search(const QString &text) {
        return result<std::vector<Document>>(call(101, [&](WireWriter &w) {
            w.writeText(text);
            tvm::wire::write(w, QueryFilter{});
        }));
    }
    // Every secret of the folder through the document list and the reader,
    // by label and type.
    std::multimap<std::pair<QString, SecretType>, Found> secretsOf(const Summary &folder) {
        // Label and type form the key together because a login and its one-time code share a
        // label, as "Git host" does. A multimap keeps true duplicates, so its size is the real
        // number of secrets.
        std::multimap<std::pair<QString, SecretType>, Found> found;
        for (const Document &doc : documentsOf(folder.id)) {
            EXPECT_EQ(doc.folderId, folder.id);
            // The list gives no more than the metadata; the secret itself is read on its own,
            // which also proves that each listed document can be opened.
            found.emplace(std::pair(doc.meta.label, doc.meta.kind),
                          Found{.data = stored(folder, doc.secretId)});
        }
        return found;
    }
    // Every path below the account's folder.
    QStringList accountPaths() const {
        QStringList paths;
        // Directories are listed as well as files, so even an empty directory left by a failed
        // import would be noticed.
        QDirIterator it(accountDirectory(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        paths.sort();
        return paths;
    }
};

using Secrets = std::multimap<std::pair<QString, SecretType>, Found>;

// Expects exactly one secret with this label and type. With none it records a failure and returns
// an empty Found, with several it returns the first, so the calling check can go on either way.
const Found &one(const Secrets &secrets, const QString &label, SecretType kind) {
    const auto range = secrets.equal_range({label, kind});
    EXPECT_EQ(std::distance(range.first, range.second), 1) << label.toStdString();
    static const Found none{};
    return range.first != range.second ? range.first->second : none;
}

// The fixtures that use this share one key, so just the digits, the step, the tags and the flags
// vary between them.
void expectTotp(const Secrets &secrets, const QString &label, uint64_t digits, uint64_t step,
                const Tags &tags = {}, uint32_t flags = 0) {
    const Found &totp = one(secrets, label, SecretType::totp);
    EXPECT_EQ(totp.as<Secret_Totp>().digits, digits) << label.toStdString();
    EXPECT_EQ(totp.as<Secret_Totp>().step, step);
    EXPECT_EQ(totp.as<Secret_Totp>().secretBase32, QStringLiteral("JBFHX9CSUMMI2IFV"));
    // Whether it came as a bare key or as an address, the code is computed
    // from an address that holds the same settings.
    const std::optional<QString> &url = totp.as<Secret_Totp>().url;
    // Guards the dereference below. In a helper an ASSERT leaves the helper alone, so the checks
    // after the call still run.
    ASSERT_TRUE(url.has_value()) << label.toStdString();
    const OtpAuthUri::Parameters parsed = OtpAuthUri::parse(*url);
    EXPECT_EQ(parsed.secretBase32, QStringLiteral("JBFHX9CSUMMI2IFV"));
    EXPECT_EQ(parsed.digits, digits);
    EXPECT_EQ(parsed.period, step);
    // A code split off from a login takes over the login's tags and flags, so callers pass what
    // they expect of the login itself.
    EXPECT_EQ(totp.data.meta.tags, tags);
    EXPECT_EQ(totp.data.meta.flags, flags);
}

// A contact's telephone number, written as text.
QString telOf(const TextOrUriProperty &tel) {
    // The property is either text or a URI. A URI fails the check and yields an empty string,
    // which then shows up in the compared list of numbers as well.
    const auto *text = tel.as<TextOrUriProperty_Text>();
    EXPECT_TRUE(text) << "a number written as a URI";
    return text ? text->field0.value : QString();
}

// Ada's card as both 1Password 7 apps export it.
void expectVisa(const Found &visa) {
    // The same values are expected from both apps although their columns are named differently.
    // The expiry is compared as a full timestamp on the first day of the month.
    const auto &card = visa.as<Secret_Card>();
    EXPECT_EQ(card.number, "4111111111111111");
    EXPECT_EQ(card.cvv, "123");
    EXPECT_EQ(card.name, "Ada Lovelace");
    EXPECT_EQ(card.expiry, "2029-03-01T00:00:00.000Z");
    EXPECT_EQ(card.atmPin, "4321");
}

// Ada's identity as both 1Password 7 apps export it, a contact with these
// telephone numbers; what else it holds is the fixture's to check.
const Vcard &expectAda(const Found &ada, const std::vector<QString> &phones) {
    const Vcard &card = *ada.as<Secret_Contact>().vcard;
    // EXPECT together with an if takes the place of ASSERT here, because ASSERT returns without a
    // value and this function has to return the card.
    EXPECT_TRUE(card.name);
    if (card.name) {
        // A vCard name has five parts in a fixed order: family name, given name, additional names,
        // prefixes and suffixes. The parts without a value stay as empty strings, so "A" is the
        // middle name.
        EXPECT_EQ(card.name->value, (std::vector<QString>{"Lovelace", "Ada", "A", "", ""}));
    }
    EXPECT_EQ(card.email.size(), 1u);
    if (!card.email.empty()) {
        EXPECT_EQ(card.email[0].value, "ada@example.com");
    }
    std::vector<QString> tels;
    for (const TextOrUriProperty &tel : card.tel)
        tels.push_back(telOf(tel));
    // Compared as lists, so the order of the numbers counts as well as their values.
    EXPECT_EQ(tels, phones);
    EXPECT_EQ(card.org.size(), 1u);
    if (!card.org.empty()) {
        EXPECT_EQ(card.org[0].value, (std::vector<QString>{"Analytical Engines Ltd"}));
    }
    EXPECT_EQ(ada.comment(), "Met in 1833");
    return card;
}

// One row of the table: what to import, what the import must report, and a function that looks at
// the secrets themselves.
struct Fixture {
    const char *name;
    ImportFormat format;
    const char *file;
    // Counts stored secrets, not rows of the file. A login row with a one-time code yields two:
    // "Git host" and "Router" are two logins, yet their fixture expects 3.
    size_t count;
    const char *searched; // a word of a label the search must find
    std::function<void(const Secrets &)> check;
    // Left out in most rows, which then expect that nothing was skipped.
    std::vector<uint64_t> skipped{}; // the lines left out
};

class FixtureImports : public ForeignImportTest, public ::testing::WithParamInterface<Fixture> {};

// Checks first what holds for every format: a new folder at the end of the list, the number of
// secrets, a time of last change, and ids on custom fields. The fixture's own check then looks at
// the values, and the search comes last.
TEST_P(FixtureImports, LandInANewFolderSeenByEveryCall) {
    const Fixture &f = GetParam();
    // Taken before the import, because the new folder is recognised by the list being one longer.
    const std::vector<Summary> before = folders();
    const Message reply =
        importFile(f.format, dataPath(f.file), QStringLiteral("Imported ") + f.name);
    ASSERT_EQ(reply.action, 0) << reply.text().toStdString();
    const ImportResult imported = result<ImportResult>(reply);
    const Summary &folder = imported.folder;
    EXPECT_EQ(folder.name, QStringLiteral("Imported ") + f.name);
    std::vector<uint64_t> skipped;
    for (const ImportSkippedRow &row : imported.skipped)
        skipped.push_back(row.line);
    // Line numbers are compared, not just their count, so skipping the wrong row fails.
    EXPECT_EQ(skipped, f.skipped);
    // A notice must be present exactly when rows were left out; a clean import says nothing.
    EXPECT_EQ(imported.notice.isEmpty(), f.skipped.empty());
    EXPECT_EQ(folder.flags, 0u);

    const std::vector<Summary> after = folders();
    // Stops the test unless one folder was added, so that back() below is sure to be the new one.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), folder);

    const Secrets secrets = secretsOf(folder);
    EXPECT_EQ(secrets.size(), f.count);
    for (const auto &[key, found] : secrets) {
        // The time must be set even when the export carries none.
        EXPECT_FALSE(found.data.meta.lastUpdated.isEmpty());
        for (const SecretRow &row : found.user().fields)
            EXPECT_TRUE(row.id.has_value()) << "every custom field gets the core's id";
    }
    // Runs after the count, so an unexpected extra secret is reported even if the check does not
    // look for it.
    f.check(secrets);

    // The words are in lower case while the labels may not be: "café" must find "Café ☕" and
    // "żółw" must find "Żółw Ünïcode", so the search has to ignore case beyond ASCII.
    const std::vector<Document> hits = search(QString::fromUtf8(f.searched));
    ASSERT_FALSE(hits.empty()) << f.searched;
    // The first hit has to come from the new folder, which shows that the import itself fed the
    // search.
    EXPECT_EQ(hits.front().folderId, folder.id);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FixtureImports,
    ::testing::Values(
        Fixture{
            "Chrome", ImportFormat::chromeCsv, "chrome.csv", 3, "café",
            [](const Secrets &s) {
                // A comma in the label, a quote and a comma in the password and a line break in
                // the note all need CSV quoting. The break stays a carriage return and line feed,
                // so the reader must not normalise line ends inside a quoted field.
                const Found &bank = one(s, "Bank, Main", SecretType::account);
                EXPECT_EQ(bank.as<Secret_Account>().account, "ada");
                EXPECT_EQ(bank.as<Secret_Account>().password, "pa\"ss,word");
                EXPECT_EQ(bank.as<Secret_Account>().url, "https://bank.example.com/login");
                EXPECT_EQ(bank.comment(), "line one\r\nline two");
                EXPECT_TRUE(bank.fields().isEmpty());
                EXPECT_EQ(
                    one(s, "mail.example.org", SecretType::account).as<Secret_Account>().password,
                    "s3cret");
                // A column the format does not know is kept as a custom field under its header, so
                // no data is lost without a word.
                EXPECT_EQ(one(s, QString::fromUtf8("Café ☕"), SecretType::account).fields(),
                          (Fields{{"extra", "loyalty 42"}}));
            }},
        Fixture{"Firefox", ImportFormat::firefoxCsv, "firefox.csv", 2, "forum",
                [](const Secrets &s) {
                    const Found &forum = one(s, "forum.example.com", SecretType::account);
                    EXPECT_EQ(forum.as<Secret_Account>().password, "hunter2");
                    EXPECT_EQ(forum.fields(),
                              (Fields{{"formActionOrigin", "https://forum.example.com/login"}}));
                    // This is 1700000000 seconds after the Unix epoch. The next login's
                    // timePasswordChanged is not a time, so it stays behind as a custom field with
                    // its text unchanged.
                    EXPECT_EQ(forum.data.meta.lastUpdated, "2023-11-14T22:13:20.000Z");
                    EXPECT_EQ(one(s, "intranet.example.com", SecretType::account).fields(),
                              (Fields{{"httpRealm", "Staff Only"},
                                      {"timePasswordChanged", "not a time"}}));
                    // The keys of Firefox's own account are no login.
                    for (const auto &[key, found] : s)
                        EXPECT_NE(found.data.meta.label, "FirefoxAccounts");
                }},
        Fixture{"Safari", ImportFormat::macosCsv, "macos.csv", 3, "git",
                [](const Secrets &s) {
                    const Found &git = one(s, "Git host", SecretType::account);
                    EXPECT_EQ(git.comment(), "My \"work\" account");
                    EXPECT_TRUE(git.fields().isEmpty());
                    // Eight digits and a step of 60 differ from the usual 6 and 30, so importing
                    // with the defaults would fail here.
                    expectTotp(s, "Git host", 8, 60);
                    EXPECT_EQ(one(s, "Git host", SecretType::totp).as<Secret_Totp>().issuer, "Git");
                    // Text that is no one-time code address is kept as a field of the login. No
                    // code is made from it, which the expected count of 3 confirms.
                    EXPECT_EQ(one(s, "Router", SecretType::account).fields(),
                              (Fields{{"OTPAuth", "not-an-otp"}}));
                }},
        Fixture{"1Password", ImportFormat::onePasswordCsv, "onepassword.csv", 4, "żółw",
                [](const Secrets &s) {
                    const Found &server = one(s, "Server", SecretType::account);
                    EXPECT_EQ(server.as<Secret_Account>().url, "https://srv.example.com");
                    // A login has a single url, so the further address is kept as a custom field.
                    EXPECT_EQ(server.fields(), (Fields{{"Website", "https://other.example.com"}}));
                    EXPECT_TRUE(server.data.meta.favorite);
                    // The tags keep their order, and the one-time code below must carry the same
                    // list.
                    EXPECT_EQ(server.data.meta.tags, (Tags{"work", "infra", "linux"}));
                    EXPECT_EQ(server.comment(), "Rack 4");
                    expectTotp(s, "Server", 6, 30, {"work", "infra", "linux"});
                    const Found &old = one(s, "Old mail", SecretType::account);
                    EXPECT_EQ(old.as<Secret_Account>().url, "mail.example.com");
                    // The archived state survives as an ordinary tag.
                    EXPECT_EQ(old.data.meta.tags, (Tags{"Archived"}));
                    EXPECT_FALSE(old.data.meta.favorite);
                    // The category names the kind of entry.
                    EXPECT_TRUE(one(s, QString::fromUtf8("Żółw Ünïcode"), SecretType::account)
                                    .fields()
                                    .isEmpty());
                }},
        Fixture{"1Password 8", ImportFormat::onePasswordCsv, "onepassword8.csv", 3, "router",
                [](const Secrets &s) {
                    const Found &git = one(s, "Git", SecretType::account);
                    EXPECT_EQ(git.as<Secret_Account>().account, "ada");
                    EXPECT_EQ(git.as<Secret_Account>().password, "gitpw");
                    EXPECT_EQ(git.as<Secret_Account>().url, "https://git.example.com");
                    EXPECT_TRUE(git.data.meta.favorite);
                    EXPECT_EQ(git.data.meta.tags, (Tags{"dev", "work"}));
                    EXPECT_EQ(git.comment(), "Main account");
                    EXPECT_TRUE(git.fields().isEmpty());
                    // The login and its code share the label "Git", and the type in the key keeps
                    // them apart.
                    EXPECT_EQ(one(s, "Git", SecretType::totp).as<Secret_Totp>().issuer, "Git");
                    EXPECT_EQ(one(s, "Router", SecretType::account).data.meta.tags,
                              (Tags{"Archived"}));
                }},
        Fixture{"1Password 7 Mac",
                ImportFormat::onePasswordCsv,
                "onepassword7_mac.csv",
                3,
                "wiki",
                [](const Secrets &s) {
                    // Quotes escaped with a backslash, the tags a list.
                    const Found &mail = one(s, "Mail", SecretType::account);
                    EXPECT_EQ(mail.as<Secret_Account>().account, "ada@example.com");
                    EXPECT_EQ(mail.as<Secret_Account>().password, "pa\"ss, word");
                    EXPECT_EQ(mail.comment(), "Say \"hi\"");
                    // A space belongs to the tag: "Starter Kit" stays one tag next to "personal".
                    EXPECT_EQ(mail.data.meta.tags, (Tags{"Starter Kit", "personal"}));
                    EXPECT_TRUE(mail.fields().isEmpty());
                    // No tags must give an empty list, not a list with one empty tag in it.
                    EXPECT_TRUE(one(s, "Wiki", SecretType::account).data.meta.tags.empty());
                    const Found &plain = one(s, "Plain", SecretType::account);
                    // The quotes are part of the password; just the escaping around them goes
                    // away.
                    EXPECT_EQ(plain.as<Secret_Account>().password, "a \"quoted\" pw");
                    EXPECT_EQ(plain.data.meta.tags, (Tags{"work"}));
                },
                {8}},
        // The Mac app's columns found by the key in their parentheses.
        Fixture{"1Password 7 Mac cards", ImportFormat::onePasswordCsv, "onepassword7_mac_cards.csv",
                1, "visa",
                [](const Secrets &s) {
                    const Found &visa = one(s, "Visa", SecretType::card);
                    expectVisa(visa);
                    EXPECT_EQ(visa.comment(), "Backup card");
                    // What no typed field holds keeps its label.
                    EXPECT_EQ(visa.fields(), (Fields{{"type", "Visa"}}));
                }},
        Fixture{"1Password 7 Mac identities", ImportFormat::onePasswordCsv,
                "onepassword7_mac_identities.csv", 1, "home",
                [](const Secrets &s) {
                    const Found &ada = one(s, "Ada at home", SecretType::contact);
                    // One number here and two in the Windows fixture, which is why the expected
                    // numbers are passed in.
                    expectAda(ada, {"+44 7700 900123"});
                    // The contact has a typed place for the name, the mail and the numbers, but
                    // the value of this column is kept as a custom field.
                    EXPECT_EQ(ada.fields(), (Fields{{"sex", "female"}}));
                }},
        // The Windows app: upper-case columns, numbered section fields, no
        // kind column; one export per kind.
        Fixture{
            "1Password 7 Windows logins", ImportFormat::onePasswordCsv, "onepassword7_windows.csv",
            2, "forum",
            [](const Secrets &s) {
                const Found &bank = one(s, "Bank", SecretType::account);
                EXPECT_EQ(bank.as<Secret_Account>().account, "ada");
                EXPECT_EQ(bank.as<Secret_Account>().password, "bankpw");
                EXPECT_EQ(bank.as<Secret_Account>().url, "https://bank.example.com");
                EXPECT_EQ(bank.comment(), "Branch 7");
                // Neither the id, the autofill settings nor a section's
                // title is a field of the person's.
                // A phone among a login's fields leaves it a login.
                EXPECT_EQ(bank.fields(), (Fields{{"PIN", "2468"}, {"PHONE", "+44 20 7946 0002"}}));
                EXPECT_TRUE(one(s, "Forum", SecretType::account).fields().isEmpty());
            }},
        Fixture{"1Password 7 Windows cards", ImportFormat::onePasswordCsv,
                "onepassword7_windows_cards.csv", 2, "store",
                [](const Secrets &s) {
                    const Found &visa = one(s, "Visa", SecretType::card);
                    expectVisa(visa);
                    // Labels with spaces and parentheses must come through whole, including "PHONE
                    // (LOCAL)".
                    EXPECT_EQ(visa.fields(), (Fields{{"TYPE", "Visa"},
                                                     {"ISSUING BANK", "First Bank"},
                                                     {"PHONE (LOCAL)", "+44 20 7946 0001"}}));
                    // A card whose verification number is empty is a card
                    // all the same.
                    const auto &store = one(s, "Store card", SecretType::card).as<Secret_Card>();
                    EXPECT_EQ(store.number, "6011000990139424");
                    EXPECT_EQ(store.cvv, "");
                    // Absent and empty are kept apart: the card has no name at all, while its
                    // verification number above is present and empty.
                    EXPECT_EQ(store.name, std::nullopt);
                    EXPECT_EQ(store.expiry, "2030-11-01T00:00:00.000Z");
                }},
        Fixture{"1Password 7 Windows identities", ImportFormat::onePasswordCsv,
                "onepassword7_windows_identities.csv", 1, "work",
                [](const Secrets &s) {
                    const Found &ada = one(s, "Ada at work", SecretType::contact);
                    const Vcard &card = expectAda(ada, {"+44 20 7946 0000", "+44 7700 900123"});
                    // The size is asserted before the first element is read. In this check an
                    // ASSERT ends the lambda, and the test then goes on to the search.
                    ASSERT_EQ(card.address.size(), 1u);
                    EXPECT_EQ(card.address[0].value.streetAddress, "12 St James's Square, London");
                    ASSERT_EQ(card.org.size(), 1u);
                    EXPECT_EQ(card.org[0].value, (std::vector<QString>{"Analytical Engines Ltd"}));
                    ASSERT_EQ(card.title.size(), 1u);
                    EXPECT_EQ(card.title[0].value, "Analyst");
                    // Just the presence of a birthday is checked here, not its date.
                    ASSERT_TRUE(card.bday);
                    EXPECT_EQ(ada.fields(), (Fields{{"SEX", "female"}}));
                }},
        Fixture{"1Password 7 Windows notes", ImportFormat::onePasswordCsv,
                "onepassword7_windows_notes.csv", 2, "alarm",
                [](const Secrets &s) {
                    const Found &alarm = one(s, "Alarm code", SecretType::note);
                    EXPECT_EQ(alarm.as<Secret_Note>().text, "1234 then #");
                    EXPECT_TRUE(alarm.fields().isEmpty());
                    // The text has become the note's content, so it must not appear a second time
                    // as the comment.
                    EXPECT_EQ(alarm.comment(), "");
                    EXPECT_EQ(one(s, "Gate", SecretType::note).as<Secret_Note>().text,
                              "Left pillar,\ncode 0000");
                }},
        Fixture{"Bitwarden", ImportFormat::bitwardenCsv, "bitwarden.csv", 4, "wi-fi",
                [](const Secrets &s) {
                    const Found &intranet = one(s, "Intranet", SecretType::account);
                    // The flag is set on the login and, as expectTotp checks below with its last
                    // argument, on the one-time code made from the same row.
                    EXPECT_EQ(intranet.data.meta.flags, 1u);
                    EXPECT_TRUE(intranet.data.meta.favorite);
                    EXPECT_EQ(intranet.data.meta.tags, (Tags{"Work"}));
                    // Several custom fields share one column of this export and have to come apart
                    // into a name and a value each.
                    EXPECT_EQ(intranet.fields(), (Fields{{"PIN", "1234"}, {"Badge", "77"}}));
                    EXPECT_EQ(intranet.comment(), "Desk 12");
                    expectTotp(s, "Intranet", 6, 30, {"Work"}, 1);
                    EXPECT_EQ(one(s, "Wi-Fi codes", SecretType::note).as<Secret_Note>().text,
                              "Guest: 5555\nStaff: 6666");
                    // A row of a kind that is neither login nor note still becomes a secret: a
                    // note whose text names the kind. Together with Intranet, its code and the
                    // Wi-Fi note this makes the expected 4.
                    const Found &visa = one(s, "Visa", SecretType::note);
                    EXPECT_EQ(visa.as<Secret_Note>().text, "type: card");
                    EXPECT_EQ(visa.data.meta.tags, (Tags{"Personal"}));
                }},
        Fixture{"Dashlane", ImportFormat::dashlaneZip, "dashlane.zip", 8, "locker",
                [](const Secrets &s) {
                    // The archive yields secrets of several types in one folder. The 8 are this
                    // login and its code, the locker note, a card, a bank account, two identity
                    // papers and a personal record.
                    const Found &forum = one(s, "Forum", SecretType::account);
                    // A login holds one account name, so the second is kept as a custom field.
                    EXPECT_EQ(forum.fields(), (Fields{{"username2", "ada.alt"}}));
                    EXPECT_EQ(forum.comment(), "Long note");
                    EXPECT_EQ(forum.data.meta.tags, (Tags{"Social"}));
                    expectTotp(s, "Forum", 6, 30, {"Social"});
                    const Found &locker = one(s, "Locker", SecretType::note);
                    EXPECT_EQ(locker.as<Secret_Note>().text, "Code\n1-2-3");
                    EXPECT_EQ(locker.data.meta.tags, (Tags{"Home"}));
                    const auto &card = one(s, "Visa Gold", SecretType::card).as<Secret_Card>();
                    EXPECT_EQ(card.number, "4111111111111111");
                    EXPECT_EQ(card.cvv, "123");
                    EXPECT_EQ(card.name, "Ada L");
                    EXPECT_EQ(card.expiry, "2029-03-01T00:00:00.000Z");
                    const Found &checking = one(s, "Checking", SecretType::bank);
                    EXPECT_EQ(checking.as<Secret_Bank>().number, "12345678");
                    EXPECT_EQ(checking.as<Secret_Bank>().routing, "021000021");
                    EXPECT_EQ(checking.as<Secret_Bank>().iban, "DE89370400440532013000");
                    // The holder's name has no typed place in the bank secret and stays as a field
                    // under its column name.
                    EXPECT_EQ(checking.fields(), (Fields{{"account_holder", "Ada L"}}));
                    const auto &passport =
                        one(s, "Ada Passport", SecretType::identity).as<Secret_Identity>();
                    EXPECT_EQ(passport.idKind, IdentityKind::passport);
                    EXPECT_EQ(passport.number, "X1234567");
                    EXPECT_EQ(passport.issuePlace, "London");
                    EXPECT_EQ(passport.issueDate, "2020-05-17T00:00:00.000Z");
                    EXPECT_EQ(passport.expiryDate, "2030-05-16T00:00:00.000Z");
                    // Months and days without their leading zero.
                    const auto &licence =
                        one(s, "Ada Licence", SecretType::identity).as<Secret_Identity>();
                    EXPECT_EQ(licence.idKind, IdentityKind::driverLicense);
                    EXPECT_EQ(licence.issueDate, "2022-01-30T00:00:00.000Z");
                    EXPECT_EQ(licence.expiryDate, "2032-01-09T00:00:00.000Z");
                    // A record without a type of its own becomes a note with one "column: value"
                    // line for each of its values.
                    EXPECT_EQ(one(s, "Me", SecretType::note).as<Secret_Note>().text,
                              "first_name: Ada\nlast_name: Lovelace");
                }}),
    [](const auto &info) {
        // googletest allows just letters, digits and underscores in these names. "1Password" is
        // nine characters long, so substr(9) keeps the rest: "1Password 7 Mac" turns into
        // "OnePassword 7 Mac" and, without its spaces, "OnePassword7Mac". The results must differ
        // from row to row.
        std::string name = info.param.name;
        if (name.substr(0, 1) == "1")
            name = "OnePassword" + name.substr(9);
        std::erase(name, ' ');
        return name;
    });

// One refused import: the input and the exact sentence the person gets to read.
struct BadInput {
    const char *name;
    ImportFormat format;
    // The path to import; made by the test when it starts with "made:".
    QString file;
    QString error;
};

class BadImports : public ForeignImportTest, public ::testing::WithParamInterface<BadInput> {
protected:
    // The table's values are built before any test runs, so files that need a scratch directory
    // are made here, when the test asks for them. Any other name is taken as a fixture.
    QString pathFor(const QString &file) {
        if (file == "made:bomb") {
            // A credentials file that deflates to a few kilobytes and inflates past 64 MiB.
            const QString path = scratchPath("bomb.zip");
            tvmcore::ZipWriter writer(path);
            // The run of letters alone is 64 MiB and one byte, or 67108865 bytes, so the entry is
            // over the limit whatever the header adds. The same letter repeated packs very small,
            // so the size of the archive gives no warning.
            writer.add("credentials.csv",
                       "title,username,password\n" + QByteArray((int64_t(64) << 20) + 1, 'a'));
            writer.finish();
            return path;
        }
        if (file == "made:folder")
            return scratchPath("");
        if (file == "made:fifo") {
            const QString path = scratchPath("pipe.csv");
            // Opening a pipe for reading blocks until someone writes to it, and nobody does here.
            // The import must therefore look at the kind of file before a blocking open, or this
            // test would hang.
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            return path;
        }
        if (file == "made:large") {
            const QString path = scratchPath("large.csv");
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            // Sets the length one byte past 64 MiB without writing the content. The import can
            // refuse the file by its size alone.
            EXPECT_TRUE(out.resize((int64_t(64) << 20) + 1));
            return path;
        }
        if (file == "made:missing")
            return scratchPath("missing.csv");
        return dataPath(file);
    }
};

// A refusal is judged by three things besides its sentence: the folder list, the paths on disk and
// the keys in memory. None of them may keep a trace of the attempt.
TEST_P(BadImports, RefusedWithASentenceAndNothingStored) {
    const BadInput &c = GetParam();
    const std::vector<Summary> before = folders();
    // Taken before pathFor makes its files, so this relies on the scratch directory lying outside
    // the account's.
    const QStringList paths = accountPaths();
    // A key made for a folder that was then never stored would not show in the folder list, so the
    // keyring is counted on its own.
    const size_t keys = session()->keyring()->folderCount();

    const Message reply = importFile(c.format, pathFor(c.file), QStringLiteral("Never"));
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(reply.text().toStdString(), c.error.toStdString());

    EXPECT_EQ(folders(), before);
    EXPECT_EQ(accountPaths(), paths);
    EXPECT_EQ(session()->keyring()->folderCount(), keys);
}

// Several rows feed a good export to the wrong format, which must be refused by its header instead
// of landing as secrets with misplaced columns. The first row has no readable line left, so the
// import fails and names each line; with one good line it would succeed, as the partial imports
// below show.
INSTANTIATE_TEST_SUITE_P(
    Table, BadImports,
    ::testing::Values(
        BadInput{"NoReadableRow", ImportFormat::chromeCsv, "broken/all_rows_bad.csv",
                 "The file cannot be imported: line 2: text follows a closing quote; line 3: "
                 "the row has 5 fields, the header 4."},
        // One column name in common does not make another program's file.
        BadInput{"ForeignCsvAsBitwarden", ImportFormat::bitwardenCsv, "broken/foreign_notes.csv",
                 "This is not a Bitwarden export."},
        BadInput{"BitwardenAsChrome", ImportFormat::chromeCsv, "bitwarden.csv",
                 "This is not a Chrome passwords export."},
        BadInput{"ChromeAsFirefox", ImportFormat::firefoxCsv, "chrome.csv",
                 "This is not a Firefox passwords export."},
        BadInput{"EmptyFile", ImportFormat::firefoxCsv, "broken/empty.csv", "The file is empty."},
        BadInput{"BinaryFile", ImportFormat::macosCsv, "broken/binary.bin",
                 "The file is not a text file."},
        BadInput{"UnknownHeader", ImportFormat::bitwardenCsv, "broken/not_an_export.csv",
                 "This is not a Bitwarden export."},
        BadInput{"CsvAsZip", ImportFormat::dashlaneZip, "chrome.csv",
                 "The file is not a ZIP archive."},
        BadInput{"ZipAsCsv", ImportFormat::onePasswordCsv, "dashlane.zip",
                 "The file is not a text file."},
        BadInput{"EntryOutsideTheArchive", ImportFormat::dashlaneZip, "broken/traversal.zip",
                 "The ZIP archive holds an entry whose name leads outside it."},
        BadInput{"ZipWithoutCsv", ImportFormat::dashlaneZip, "broken/no_csv.zip",
                 "The ZIP archive holds no CSV file; this is not a Dashlane export."},
        BadInput{"ZipBomb", ImportFormat::dashlaneZip, "made:bomb",
                 "An entry of the ZIP archive unpacks to more than 64 MiB."},
        BadInput{"CsvAbove64MiB", ImportFormat::chromeCsv, "made:large",
                 "The file is larger than 64 MiB."},
        BadInput{"Folder", ImportFormat::chromeCsv, "made:folder",
                 "The chosen path is a folder, not a file."},
        BadInput{"Fifo", ImportFormat::chromeCsv, "made:fifo",
                 "The chosen path is a pipe or a socket; only ordinary files can be stored."},
        BadInput{"Missing", ImportFormat::dashlaneZip, "made:missing",
                 "The chosen file does not exist."}),
    [](const auto &info) { return std::string(info.param.name); });

// A file with some readable rows and one that is not: the import succeeds and reports the rest.
struct Partial {
    const char *name;
    const char *file;
    // In the order of secretsOf, which sorts by label and then by type, not in the order of the
    // file.
    std::vector<QString> imported; // labels
    QString notice;
};

class PartialImports : public ForeignImportTest, public ::testing::WithParamInterface<Partial> {};

TEST_P(PartialImports, KeepTheReadableRowsAndNameTheOthers) {
    const Partial &c = GetParam();
    const Message reply =
        importFile(ImportFormat::chromeCsv, dataPath(c.file), QStringLiteral("Partly"));
    ASSERT_EQ(reply.action, 0) << reply.text().toStdString();
    const ImportResult imported = result<ImportResult>(reply);
    EXPECT_EQ(imported.notice, c.notice);
    // Asserted, because the next checks read the first element.
    ASSERT_EQ(imported.skipped.size(), 1u);
    EXPECT_EQ(imported.skipped[0].line, 3u);
    // For an import of a single CSV file the skipped row names no file.
    EXPECT_TRUE(imported.skipped[0].file.isEmpty());
    std::vector<QString> labels;
    for (const auto &[key, found] : secretsOf(imported.folder))
        labels.push_back(key.first);
    EXPECT_EQ(labels, c.imported);
}

// An unclosed quote swallows the remainder of the file, so it counts as one row left out however
// many lines follow. In the other two files the damage is limited to the row itself.
INSTANTIATE_TEST_SUITE_P(
    Table, PartialImports,
    ::testing::Values(
        Partial{"UnclosedQuote",
                "broken/unclosed_quote.csv",
                {"A"},
                "1 row was left out: line 3: a quoted field is never closed, so nothing after it "
                "can be read."},
        Partial{"BadUtf8InRow3",
                "broken/bad_utf8_row3.csv",
                {"A"},
                "1 row was left out: line 3: the text is not valid UTF-8."},
        Partial{"ExtraField",
                "broken/extra_field.csv",
                {"A"},
                "1 row was left out: line 3: the row has 5 fields, the header 4."}),
    [](const auto &info) { return std::string(info.param.name); });

// A file's tags against the account's: one that differs from a tag the
// account has, or from one earlier in the file, only in letter case is
// stored in that spelling, so the account lists it once.
struct TagCase {
    const char *name;
    // May be empty; then no secret is made beforehand and the file's first spelling decides.
    std::vector<QString> existing; // on a secret made before the import
    ImportFormat format;
    const char *csv;
    std::map<QString, Tags> expected; // by imported label
    // In the order in which the account lists them, which the test compares too.
    Tags accountTags;                 // every tag the account lists afterwards
};

// googletest finds this by name and prints the case's name when a test fails, instead of the raw
// bytes of the struct.
void PrintTo(const TagCase &c, std::ostream *os) {
    *os << c.name;
}

class TagsOfAnImport : public ForeignImportTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagsOfAnImport, TakeTheSpellingAlreadyThere) {
    const TagCase &c = GetParam();
    // The tags are put on a note in another folder, because the spelling is to be taken from the
    // whole account and not just from the folder being filled.
    if (!c.existing.empty()) {
        SecretMeta meta = metaFor(SecretType::note, QStringLiteral("Before"));
        meta.tags = c.existing;
        created(folderFlagged(1), meta, Secret(Secret_Note{.text = "x", .userData = {}}));
    }
    const Message reply = importFile(c.format, sourceFile(c.csv, QStringLiteral("tags.csv")),
                                     QStringLiteral("Imported"));
    ASSERT_EQ(reply.action, 0) << reply.text().toStdString();
    std::map<QString, Tags> tags;
    // One-time codes are passed over: they share the label of their login and would write to the
    // same entry of this map.
    for (const auto &[key, found] : secretsOf(result<ImportResult>(reply).folder))
        if (key.second != SecretType::totp)
            tags[key.first] = found.data.meta.tags;
    EXPECT_EQ(tags, c.expected);

    // Asks for the account's own list as well, since two spellings of one tag would appear there
    // as two entries. The order ignores letter case: "home" comes before "Work", which a plain
    // comparison of characters would reverse.
    Tags listed;
    for (const TagCount &tag : result<DocumentCount>(call(90)).tags)
        listed.push_back(tag.name);
    EXPECT_EQ(listed, c.accountTags);
}

// In TwoSpellingsOnOneEntry the account has "Dev" and the file lists "work; Work, dev". The first
// is new and stays "work", the second matches it and is dropped, and the third takes the account's
// spelling, which gives "work" and "Dev". The case with "Über" and "ÜBER" needs letters outside
// ASCII to be folded too.
INSTANTIATE_TEST_SUITE_P(
    Spellings, TagsOfAnImport,
    ::testing::Values(
        TagCase{"ExistingLowerCase",
                {"work"},
                ImportFormat::bitwardenCsv,
                "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                "login_password,login_totp\n"
                "Work,0,login,A,,,0,,ada,pw,\n",
                {{"A", {"work"}}},
                {"work"}},
        TagCase{"TwoSpellingsInOneFile",
                {},
                ImportFormat::bitwardenCsv,
                "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                "login_password,login_totp\n"
                "Work,0,login,A,,,0,,ada,pw,\n"
                "work,0,login,B,,,0,,ada,pw,\n",
                {{"A", {"Work"}}, {"B", {"Work"}}},
                {"Work"}},
        TagCase{"NonAsciiLetters",
                {QString::fromUtf8("über"), "home"},
                ImportFormat::bitwardenCsv,
                "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                "login_password,login_totp\n"
                "Über,0,login,A,,,0,,ada,pw,\n"
                "ÜBER,0,login,B,,,0,,ada,pw,\n",
                {{"A", {QString::fromUtf8("über")}}, {"B", {QString::fromUtf8("über")}}},
                {"home", QString::fromUtf8("über")}},
        TagCase{"TwoSpellingsOnOneEntry",
                {"Dev"},
                ImportFormat::onePasswordCsv,
                "Title,Url,Username,Password,Tags\n"
                "A,,ada,pw,\"work; Work, dev\"\n",
                {{"A", {"work", "Dev"}}},
                {"Dev", "work"}},
        TagCase{"NoTagLikeItYet",
                {"home"},
                ImportFormat::bitwardenCsv,
                "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                "login_password,login_totp\n"
                "Work,0,login,A,,,0,,ada,pw,\n",
                {{"A", {"Work"}}},
                {"home", "Work"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Makes the storing of the batch fail partway, when the folder, its key and some secrets may
// already exist, and expects all of it to be undone.
TEST_F(ForeignImportTest, AFailureInsideTheTransactionLeavesNoFolderSecretOrKey) {
    const std::vector<Summary> before = folders();
    const size_t keys = session()->keyring()->folderCount();
    // The file yields three secrets, so a failure after two falls inside the batch and not before
    // or after it.
    tvmcore::SecretEditor::failBatchAfterForTesting(2);
    const Message reply =
        importFile(ImportFormat::chromeCsv, dataPath("chrome.csv"), QStringLiteral("Half"));
    // The setting is static and outlives the call, so it is cleared right away, before any check;
    // otherwise the second import here and later tests would fail as well.
    tvmcore::SecretEditor::failBatchAfterForTesting(std::nullopt);
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(reply.text(), "The secrets could not be stored.");
    EXPECT_EQ(folders(), before);
    EXPECT_EQ(session()->keyring()->folderCount(), keys);
    // The search must forget the secrets too, or it would return hits that cannot be opened.
    EXPECT_TRUE(search("bank").empty());

    // The same file imports whole afterwards, and survives signing in again.
    const Message again =
        importFile(ImportFormat::chromeCsv, dataPath("chrome.csv"), QStringLiteral("Whole"));
    // Importing the same file again shows that the failed attempt left nothing behind that gets in
    // the way.
    ASSERT_EQ(again.action, 0) << again.text().toStdString();
    const Summary folder = result<ImportResult>(again).folder;
    // After a new sign-in the secrets have to come from what was stored, not from the state of the
    // session that imported them. The folder's summary from before still names it.
    signInAgain();
    EXPECT_EQ(secretsOf(folder).size(), 3u);
    EXPECT_EQ(search("bank").size(), 1u);
}

// Two spaces count as empty, so the name is judged without its surrounding blanks. The file itself
// is a good one, which leaves the name as the sole reason for the refusal.
TEST_F(ForeignImportTest, AnEmptyFolderNameIsRefused) {
    const Message reply =
        importFile(ImportFormat::chromeCsv, dataPath("chrome.csv"), QStringLiteral("  "));
    EXPECT_EQ(reply.action, CORELIB_ACTION_ERROR);
    EXPECT_EQ(reply.text(), "The folder name must not be empty.");
}

} // namespace
} // namespace secrettest::test_foreign_import
