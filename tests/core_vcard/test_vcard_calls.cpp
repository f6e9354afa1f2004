// Contacts through the calls: importing a vCard file (80) with its progress,
// exporting one contact (71) or all (66), on a real account.
#include "SecretCallsTest.h"

#include "RuntimeCalls.h"

#include "corelib_abi.h"
#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/ContactImportProgress.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/vcard/Vcard.h"
#include "vcard/VcardParser.h"

#include <QFile>

namespace test_vcard_calls {

namespace {

using secrettest::Message;

// What one import sent to its port: the progress events in order of arrival, and the text of the
// message that ended it. `error` stays empty when the run ended with the stream's end, so the
// tests read an empty `error` as success.
struct Imported {
    std::vector<ContactImportProgress> events;
    QString error;
};

// Drives the contact calls on the fixture's account. An import is split in two, `startImport` then
// `collect`, so that a test can stop listening halfway; `import` joins them for the tests that
// want the whole run. Results are checked by reading the folder back through `contactsIn`.
class VcardCalls : public secrettest::SecretCallsTest {
protected:
    const Summary &contacts() const { return folderFlagged(16); }
    const Summary &mainFolder() const { return folderFlagged(1); }

    static QString dataPath(const QString &name) {
        // With TVM_TEST_DATA unset the variable reads as empty and the path becomes "/vcard/...",
        // so the tests that import the sample need it set.
        return qEnvironmentVariable("TVM_TEST_DATA") + QStringLiteral("/vcard/") + name;
    }

    // Opens the port first, since its number goes into the call. The order of the writes is the
    // order of the call's arguments: port, path, folder. A successful reply means only that the
    // import began; a bad or absent file is told later, on the port.
    int64_t startImport(const QString &path, const Summary &folder) {
        const int64_t sink = box.openPort();
        const Message started = call(80, [&](WireWriter &w) {
            // The port travels as decimal text, not as a binary integer.
            w.writeText(QString::number(sink));
            w.writeText(path);
            tvm::wire::write(w, folder);
        });
        EXPECT_EQ(started.action, CORELIB_ACTION_SUCCESS);
        return sink;
    }

    // Reads the port until the run ends. Each success message holds one progress event and keeps
    // the loop going; any other action ends it, as the stream's end or as an error.
    Imported collect(int64_t sink) {
        Imported run;
        for (;;) {
            const std::optional<Message> message = box.next(sink);
            if (!message) {
                // The run returned here has an empty `error`, which a caller would take for
                // success; the failure recorded on this line is what makes the test fail.
                ADD_FAILURE() << "the import did not end";
                return run;
            }
            if (message->action == CORELIB_ACTION_SUCCESS) {
                WireReader reader(message->payload);
                run.events.push_back(tvm::wire::read<ContactImportProgress>(reader));
                continue;
            }
            // A panic fails the test but does not stop here: its text still lands in `error`
            // below, so the caller sees it too.
            EXPECT_NE(message->action, CORELIB_ACTION_PANIC) << message->text().toStdString();
            if (message->action != CORELIB_ACTION_STREAM_END)
                run.error = message->text();
            return run;
        }
    }

    Imported import(const QString &path, const Summary &folder) {
        return collect(startImport(path, folder));
    }

    DocumentCount counts() { return result<DocumentCount>(call(90)); }

    // The contacts of a folder, by label.
    std::map<QString, Vcard> contactsIn(const Summary &folder) {
        // Keyed by label, and `emplace` keeps the first of two equal labels. The map can therefore
        // be smaller than the folder: contacts Jane, Jane and John give two entries.
        std::map<QString, Vcard> found;
        const auto documents = result<std::vector<Document>>(call(91, [&](WireWriter &w) {
            tvm::wire::write(w, std::vector<DocumentView>{DocumentView_Vault{.field0 = folder.id}});
            tvm::wire::write(w, std::optional<ArchiveFilter>{});
        }));
        for (const Document &document : documents) {
            const SecretData data = stored(folder, document.secretId);
            // Secrets of other types in the folder are passed over, so a folder that also holds
            // notes can be asked.
            if (const auto *contact = data.secret.as<Secret_Contact>())
                found.emplace(data.meta.label, *contact->vcard);
        }
        return found;
    }

    Message exportOne(const QString &path, const Summary &folder, const QUuid &id) {
        return call(71, [&](WireWriter &w) {
            w.writeText(path);
            tvm::wire::write(w, folder);
            tvm::wire::write(w, id);
        });
    }
    // Takes no folder: the export gathers the contacts of the whole account, whichever folder
    // holds them.
    Message exportAll(const QString &path) {
        return call(66, [&](WireWriter &w) { w.writeText(path); });
    }
};

TEST_F(VcardCalls, APhonesExportImportsWithProgressAndListsWithItsPhoto) {
    const Imported run = import(dataPath(QStringLiteral("phone-3.0.vcf")), contacts());
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // One event for the total and one for each card: 1 + 2 = 3. The items' indexes count from 0.
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[0], ContactImportProgress(ContactImportProgress_Ready{.total = 2}));
    EXPECT_EQ(run.events[1], ContactImportProgress(ContactImportProgress_Item{
                                 .label = QStringLiteral("Jane Doe"), .index = 0}));
    EXPECT_EQ(run.events[2], ContactImportProgress(ContactImportProgress_Item{
                                 .label = QStringLiteral("John Roe"), .index = 1}));

    const std::map<QString, Vcard> stored = contactsIn(contacts());
    ASSERT_EQ(stored.size(), 2u);
    QFile file(dataPath(QStringLiteral("phone-3.0.vcf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Vcard expected = tvmcore::VcardParser::parse(file.readAll()).at(0).vcard;
    // The stored card is expected to have the kind `individual`, so the parser's card is given it
    // before the two are compared whole.
    expected.kind = KindProperty{.value = Kind::individual};
    EXPECT_EQ(stored.at(QStringLiteral("Jane Doe")), expected);

    // The list shows the embedded photo.
    const auto documents = result<std::vector<Document>>(call(91, [&](WireWriter &w) {
        tvm::wire::write(w, std::vector<DocumentView>{DocumentView_Vault{.field0 = contacts().id}});
        tvm::wire::write(w, std::optional<ArchiveFilter>{});
    }));
    for (const Document &document : documents) {
        const auto avatar = result<std::optional<QByteArray>>(call(89, [&](WireWriter &w) {
            tvm::wire::write(w, contacts());
            tvm::wire::write(w, document.secretId);
        }));
        // Checked both ways: Jane's card must give a picture and John's must give none.
        EXPECT_EQ(avatar.has_value(), document.meta.label == QStringLiteral("Jane Doe"));
        if (avatar) {
            EXPECT_TRUE(avatar->startsWith("\xFF\xD8\xFF\xE0"));
        }
    }
}

TEST_F(VcardCalls, ABadCardFailsTheImportBeforeAnythingIsStored) {
    const QByteArray good = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Fine\r\nEND:VCARD\r\n";
    const QString path = sourceFile(good + good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Broken\r\n",
                                    QStringLiteral("bad.vcf"));
    const DocumentCount before = counts();
    const Imported run = import(path, contacts());
    EXPECT_EQ(run.error, QStringLiteral("Contact card 3 (line 9) has no END."));
    EXPECT_TRUE(run.events.empty()) << "not even ready";
    EXPECT_EQ(counts(), before);

    const Imported empty = import(sourceFile("\r\n", QStringLiteral("empty.vcf")), contacts());
    EXPECT_EQ(empty.error, QStringLiteral("The file holds no contact card."));
    const Imported missing = import(scratchPath(QStringLiteral("none.vcf")), contacts());
    // Only the presence of an error is checked here, not its wording.
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_EQ(counts(), before);
}

// Closing the port is how a listener gives up on an import. The cards already handled must then go
// as well, leaving the account as it was before the call.
TEST_F(VcardCalls, AClosedPortRollsTheImportBack) {
    QByteArray many;
    // The file has to be long enough for the import to be still at work when the port is closed
    // after two messages; with a handful of cards it could end first, and there would be nothing
    // to roll back.
    for (int i = 0; i < 4000; ++i)
        many += "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Person " + QByteArray::number(i) +
                "\r\nEND:VCARD\r\n";
    const DocumentCount before = counts();
    const int64_t sink = startImport(sourceFile(many, QStringLiteral("many.vcf")), contacts());
    for (int i = 0; i < 2; ++i) // ready, then the first item
        ASSERT_TRUE(box.next(sink));
    box.closePort(sink);
    // The next call runs after the import's transaction on the strand.
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(contactsIn(contacts()).empty());
}

// Two round trips: Jane alone through a file into the main folder, then every contact through
// another file into a third folder. Each import goes to a folder of its own, so that a copy is
// never mistaken for the original with the same label.
TEST_F(VcardCalls, ExportedContactsImportBackEqual) {
    ASSERT_TRUE(import(dataPath(QStringLiteral("phone-3.0.vcf")), contacts()).error.isEmpty());
    const std::map<QString, Vcard> original = contactsIn(contacts());
    const auto documents = result<std::vector<Document>>(call(91, [&](WireWriter &w) {
        tvm::wire::write(w, std::vector<DocumentView>{DocumentView_Vault{.field0 = contacts().id}});
        tvm::wire::write(w, std::optional<ArchiveFilter>{});
    }));
    QUuid jane;
    for (const Document &document : documents)
        if (document.meta.label == QStringLiteral("Jane Doe"))
            jane = document.secretId;

    const QString one = scratchPath(QStringLiteral("Jane Doe.vcf"));
    ASSERT_EQ(exportOne(one, contacts(), jane).action, CORELIB_ACTION_SUCCESS);
    ASSERT_TRUE(import(one, mainFolder()).error.isEmpty());
    EXPECT_EQ(contactsIn(mainFolder()).at(QStringLiteral("Jane Doe")),
              original.at(QStringLiteral("Jane Doe")));

    const QString all = scratchPath(QStringLiteral("Contacts.vcf"));
    ASSERT_EQ(exportAll(all).action, CORELIB_ACTION_SUCCESS);
    const Summary &archive = folderFlagged(4);
    const Imported again = import(all, archive);
    ASSERT_TRUE(again.error.isEmpty());
    // Two contacts in the first folder and Jane's copy in the main folder: 2 + 1 = 3.
    EXPECT_EQ(again.events.front(), ContactImportProgress(ContactImportProgress_Ready{.total = 3}))
        << "both contacts and the copy of one";
    // Holds two entries for the three imported cards, since both Janes share a label; `at` throws
    // if a name did not come back.
    const std::map<QString, Vcard> back = contactsIn(archive);
    EXPECT_EQ(back.at(QStringLiteral("John Roe")), original.at(QStringLiteral("John Roe")));
    EXPECT_EQ(back.at(QStringLiteral("Jane Doe")), original.at(QStringLiteral("Jane Doe")));
}

// A birthday picked in the form (midnight UTC) is written as the date, and
// the contact's comment as its NOTE.
TEST_F(VcardCalls, AnExportWritesWholeDaysAsDatesAndTheCommentAsANote) {
    // The card carries one note of its own and the secret a separate comment, so the export has
    // two NOTE lines to write. The secret is labelled "Ada" but the card is named "Ada Lovelace",
    // and it is the card's name that labels the contact once imported again.
    Vcard card = Vcard::blank(Kind::individual);
    card.formattedName = {TextProperty{.value = QStringLiteral("Ada Lovelace")}};
    card.bday = DateTimeOrTextProperty(DateTimeOrTextProperty_DateTime{DateAndOrTimeProperty{
        .value = {
            DateAndOrTime(DateAndOrTime_DateTime{QStringLiteral("1985-04-24T00:00:00.000Z")})}}});
    card.anniversary = DateTimeOrTextProperty(DateTimeOrTextProperty_DateTime{DateAndOrTimeProperty{
        .value = {
            DateAndOrTime(DateAndOrTime_DateTime{QStringLiteral("2010-06-01T14:30:00.000Z")})}}});
    card.note = {TextProperty{.value = QStringLiteral("Imported note")}};
    const QUuid ada =
        created(contacts(), metaFor(SecretType::contact, QStringLiteral("Ada")),
                Secret(Secret_Contact{
                    tvm::Box<Vcard>(card),
                    UserData{{}, QStringLiteral("Met at the conference"), std::nullopt}}));

    const QString path = scratchPath(QStringLiteral("Ada.vcf"));
    ASSERT_EQ(exportOne(path, contacts(), ada).action, CORELIB_ACTION_SUCCESS);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The line breaks on both sides make this match the whole line: 1985-04-24T00:00:00.000Z must
    // come out as 19850424, with no time after it and no parameter before the colon.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nBDAY:19850424\r\n"))) << text.toStdString();
    // A time of day is kept as written.
    EXPECT_TRUE(text.contains(QStringLiteral("ANNIVERSARY:2010-06-01T14:30:00.000Z")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Imported note"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Met at the conference"))) << text.toStdString();

    // Read back, the birthday is the same day.
    ASSERT_TRUE(import(path, mainFolder()).error.isEmpty());
    const Vcard back = contactsIn(mainFolder()).at(QStringLiteral("Ada Lovelace"));
    ASSERT_TRUE(back.bday);
    const auto *dates = back.bday->as<DateTimeOrTextProperty_DateTime>();
    ASSERT_TRUE(dates);
    // The day is the same but its form is not: what went out as a date-time comes back as a
    // calendar date, whose month is text with its leading zero.
    EXPECT_EQ(dates->field0.value.front(),
              DateAndOrTime(DateAndOrTime_Date{CalendarDate{1985, QStringLiteral("04"), 24}}));
}

// One file is the target of two exports that fail for different reasons: a secret of the wrong
// type, and an account without contacts. The second relies on this test creating nothing but a
// note. The content is read once at the end, which covers both.
TEST_F(VcardCalls, AFailedExportKeepsTheFileThatWasThere) {
    const QUuid note = created(mainFolder(), metaFor(SecretType::note),
                               Secret_Note{.text = QStringLiteral("not a card")});
    const QString path = sourceFile("old content", QStringLiteral("keep.vcf"));
    EXPECT_EQ(exportOne(path, mainFolder(), note).text(),
              QStringLiteral("The secret is not a contact."));
    EXPECT_EQ(exportAll(path).text(), QStringLiteral("The account holds no contact to export."));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old content"));
}

} // namespace

} // namespace test_vcard_calls
