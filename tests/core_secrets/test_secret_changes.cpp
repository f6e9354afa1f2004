// Creating, reading and changing secrets through their calls: every type
// round-trips, each change lands where it should, is told by exactly one
// `done`, and a refused change leaves the account as it was.
#include "SecretCallsTest.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "eventlog/FolderHistory.h"
#include "ffi/api/vcard/Vcard.h"
#include "secrets/SecretChangeHooks.h"

namespace secrettest::test_secret_changes {
namespace {

using tvmcore::FolderTable;

// Three rows of different types, with fixed ids so that a round trip can be compared for equality.
// A test that wants an id assigned has to clear one first.
UserData customFields() {
    const auto row = [](QString id, SecretType kind, QString label, Secret content) {
        return SecretRow{.id = std::move(id),
                         .meta = SecretMeta{.kind = kind, .label = std::move(label)},
                         .secret = std::move(content)};
    };
    return UserData{
        .fields = {row("r1", SecretType::note, "Hint", Secret_Note{.text = "blue"}),
                   row("r2", SecretType::link, "Site", Secret_Link{.url = "https://x.example"}),
                   row("r3", SecretType::password, "PIN", Secret_Password{.password = "0000"})},
        .comment = QStringLiteral("a comment"),
        .extraText = QStringLiteral("carried"),
    };
}

// Fills the card widely, so that a property lost or reordered in encoding breaks the comparison.
// Where a property has alternatives, several are used: `tel` has a text and a URI entry, `bday`
// holds a date-time and a plain date, and `anniversary` is free text. The empty strings in `name`
// matter too: its parts count by position, so dropping the third would move "Dr." into another
// place.
Vcard fullCard() {
    const Parameters work{.pref = 1, .types = std::vector<TypeParameter>{TypeParameter_Work{}}};
    return Vcard{
        .source = {{.value = "https://ann.example/ann.vcf"}},
        .kind = KindProperty{.value = Kind::individual},
        .formattedName = {{.value = "Ann Example"}},
        .name = TextListProperty{.value = {"Example", "Ann", "", "Dr.", ""},
                                 .delimiter = TextListDelimiter::semiColon},
        .nickname = {{.value = "Annie"}, {.group = "item1", .value = "A"}},
        .photo = {TextOrUriProperty_Uri{{.value = "data:image/png;base64,AA=="}}},
        .bday =
            DateTimeOrTextProperty_DateTime{
                {.value = {DateAndOrTime_DateTime{"1990-04-01T00:00:00.000Z"},
                           DateAndOrTime_Date{{1990, "4", 1}}}}},
        .anniversary = DateTimeOrTextProperty_Text{{.value = "circa 2000"}},
        .gender = GenderProperty{.value = {Sex::female, "woman"}},
        .url = {{.value = "https://ann.example", .parameters = work}},
        .address = {{.group = "home",
                     .value = {"PO 1", "Flat 2", "1 Main St", "Oslo", "Oslo", "0150", "Norway"},
                     .parameters = Parameters{.geo = "geo:59.9,10.7", .label = "1 Main St"}}},
        .tel = {TextOrUriProperty_Text{
                    {.value = "+47 12 34 56 78",
                     .parameters =
                         Parameters{.types = std::vector<TypeParameter>{TypeParameter_Telephone{
                                        TelephoneType::cell}}}}},
                TextOrUriProperty_Uri{{.value = "tel:+47-2"}}},
        .email = {{.value = "ann@example.org", .parameters = work}},
        .impp = {{.value = "xmpp:ann@example.org"}},
        .lang = {{.value = "nb"}},
        .title = {{.value = "Engineer"}},
        .role = {{.value = "Lead"}},
        .org = {{.value = {"Example Corp", "R&D"}, .delimiter = TextListDelimiter::semiColon}},
        .related = {TextOrUriProperty_Text{{.value = "Bob"}}},
        .timezone = {TimeZoneProperty_Text{{.value = "Europe/Oslo"}}},
        .categories = {{.value = {"friends", "work"}}},
        .note = {{.value = "Met at a conference"}},
        .uid = TextOrUriProperty_Uri{{.value = "urn:uuid:00112233-4455-6677-8899-aabbccddeeff"}},
        .key = {TextOrUriProperty_Text{{.value = "ssh-ed25519 AAAA"}}},
        .extensions = {{.name = "X-SHOE-SIZE", .value = AnyProperty_Text{"38"}}},
    };
}

// `name` serves twice: as the suffix of the generated test's name, so it must be unique and made
// of characters GoogleTest accepts, and as part of the secret's label.
struct TypeCase {
    std::string name;
    SecretType kind;
    Secret secret;
};

// The std::nullopt fields check that an absent value comes back absent and not as an empty string.
// The last case is a note with nothing set, the opposite end from the cases that carry custom
// fields.
std::vector<TypeCase> typeCases() {
    const UserData user = customFields();
    return {
        {"account", SecretType::account,
         Secret_Account{.account = "ann", .password = "pw", .url = "https://a", .userData = user}},
        {"note", SecretType::note, Secret_Note{.text = "line one\nline two", .userData = user}},
        {"contact", SecretType::contact, Secret_Contact{.vcard = fullCard(), .userData = user}},
        {"identity", SecretType::identity,
         Secret_Identity{.idKind = IdentityKind::passport,
                         .number = "X123",
                         .issuePlace = "Oslo",
                         .issueDate = "2020-01-01T00:00:00.000Z",
                         .expiryDate = std::nullopt,
                         .userData = user}},
        {"pem", SecretType::pem,
         Secret_Pem{.certificate = "-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----",
                    .entries = 1,
                    .userData = user}},
        {"list", SecretType::list,
         Secret_List{.items = {{"alpha", "1"}, {"beta", "2"}}, .userData = user}},
        {"totp", SecretType::totp,
         Secret_Totp{.digits = 8,
                     .step = 60,
                     .issuer = "Example",
                     .accountName = "ann",
                     .url = "otpauth://totp/Example:ann?secret=JBFHX9CSUMMI2IFV",
                     .secretBase32 = "JBFHX9CSUMMI2IFV",
                     .userData = user}},
        {"card", SecretType::card,
         Secret_Card{.number = "4111111111111111",
                     .expiry = "2030-01-31T00:00:00.000Z",
                     .cvv = "123",
                     .name = std::nullopt,
                     .atmPin = "9999",
                     .userData = user}},
        {"bank", SecretType::bank,
         Secret_Bank{.number = "1234",
                     .routing = "5678",
                     .iban = "NO9386011117947",
                     .swift = std::nullopt,
                     .bic = "DNBANOKK",
                     .userData = user}},
        {"link", SecretType::link,
         Secret_Link{.url = "https://l", .label = "L", .title = "T", .userData = user}},
        {"password", SecretType::password,
         Secret_Password{.password = "hunter2", .name = std::nullopt, .userData = user}},
        {"empty", SecretType::note, Secret_Note{}},
    };
}

// Joins the fixture with a parameter, so each case runs with its own SetUp and thus its own
// account.
class SecretTypes : public SecretCallsTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(SecretTypes, RoundTripThroughCreateAndRead) {
    const TypeCase &c = GetParam();
    const Summary &folder = folderFlagged(FolderFlags::Default);
    // For the case "note" the label becomes "My note".
    const SecretMeta meta = metaFor(c.kind, QStringLiteral("My ") + QString::fromStdString(c.name));
    const QUuid id = created(folder, meta, c.secret);

    const SecretData back = stored(folder, id);
    EXPECT_EQ(back.id, id);
    // Compares the whole metadata, timestamp included, so a call that stamped its own time on
    // creation would fail here.
    EXPECT_EQ(back.meta, meta);
    EXPECT_EQ(back.secret, c.secret);
    // typeOf() is a separate call from read(), so the type is checked by both routes.
    EXPECT_EQ(typeOf(folder, id), c.kind);
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, SecretTypes, ::testing::ValuesIn(typeCases()),
                         [](const auto &info) { return info.param.name; });

// The file variant needs a file to take; its round trip is in the file tests.

TEST_F(SecretCallsTest, CustomFieldsWithoutAnIdGetOneThatStays) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    UserData user = customFields();
    // Row r2 loses its id while its neighbours keep theirs, so the test sees both an id being
    // filled in and given ids being left alone.
    user.fields[1].id.reset();
    const QUuid id =
        created(folder, metaFor(SecretType::note), Secret_Note{.text = "t", .userData = user});
    const SecretData back = stored(folder, id);
    // A reference into `back`, which therefore has to stay a named variable.
    const auto &rows = back.secret.userData().fields;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, QStringLiteral("r1"));
    ASSERT_TRUE(rows[1].id);
    EXPECT_FALSE(rows[1].id->isEmpty());

    // Sent back as read, nothing changes.
    update(folder, id, back.meta, back.secret).done();
    // Comparing everything includes the id given to the second row: if the update assigned a new
    // one, the two would differ.
    EXPECT_EQ(stored(folder, id), back);
}

TEST_F(SecretCallsTest, CountsOfTheAccountSeeTheStoredMetadata) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    // One of the two secrets is a favourite and the other is not, so the count of 1 tells them
    // apart.
    SecretMeta favourite = metaFor(SecretType::password);
    favourite.favorite = true;
    created(folder, favourite, Secret_Password{.password = "a"});
    created(folder, metaFor(SecretType::note), Secret_Note{.text = "b"});

    // The counts come with the sign-in response, so a new sign-in is needed to see what was stored
    // after the first.
    const DocumentCount counts = signInAgain().documentCount;
    EXPECT_EQ(counts.favorites, 1u);
    // Kind 2 is the note and 14 the password; the list is expected in ascending order of kind, not
    // in order of creation.
    EXPECT_EQ(counts.kinds,
              (std::vector<KindCount>{{.kind = 2, .count = 1}, {.kind = 14, .count = 1}}));
    // Both secrets carry both tags of metaFor(), hence 2 and 2. The expected order is by name,
    // "home" before "work", although the metadata lists "work" first.
    EXPECT_EQ(counts.tags,
              (std::vector<TagCount>{{.name = "home", .count = 2}, {.name = "work", .count = 2}}));
}

TEST_F(SecretCallsTest, UpdateReplacesInPlaceOrMovesToTheDestination) {
    // Hides the fixture's temporary directory of the same name for the rest of this test.
    const Summary &documents = folderFlagged(FolderFlags::Default);
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    const QUuid id = created(documents, metaFor(SecretType::account),
                             Secret_Account{.account = "ann", .password = "old"});

    // The same folder as destination is no move.
    SecretMeta renamed = metaFor(SecretType::account, QStringLiteral("Renamed"));
    const Secret changed = Secret_Account{.account = "ann", .password = "new"};
    // Naming the current folder as destination is accepted as a plain update, whereas move()
    // refuses the same folder.
    const FileProgressEvent_Done same = update(documents, id, renamed, changed, documents).done();
    EXPECT_EQ(same.folderId, documents.id);
    EXPECT_EQ(same.secretId, id);
    EXPECT_EQ(stored(documents, id).secret, changed);

    // Metadata only: the content stays.
    renamed.tags = {QStringLiteral("moved")};
    // A single call changes the metadata and the folder, and one `done` answers it, naming the
    // destination.
    const FileProgressEvent_Done moved =
        update(documents, id, renamed, std::nullopt, contacts).done();
    EXPECT_EQ(moved.folderId, contacts.id);
    EXPECT_EQ(moved.secretId, id);
    const SecretData there = stored(contacts, id);
    EXPECT_EQ(there.meta, renamed);
    // No content was sent with the move, so this has to be the content of the earlier update,
    // password "new".
    EXPECT_EQ(there.secret, changed);
    // The two calls answer differently for a secret that has left: read() with an error, typeOf()
    // with an empty value.
    EXPECT_EQ(read(documents, id).text(),
              QStringLiteral("The secret does not exist in this folder."));
    EXPECT_EQ(typeOf(documents, id), std::nullopt);
}

TEST_F(SecretCallsTest, ArchiveThenUnarchiveReturnsToTheFolderItCameFrom) {
    // Starts in the authenticator folder and not the default one, so that a return to the origin
    // cannot be confused with the fallback that the next test covers.
    const Summary &authenticator = folderFlagged(FolderFlags::Authenticator);
    const Summary &archiveFolder = folderFlagged(FolderFlags::Archive);
    const SecretMeta meta = metaFor(SecretType::totp);
    const Secret totp = Secret_Totp{.digits = 6, .step = 30, .issuer = "I", .accountName = "a"};
    const QUuid id = created(authenticator, meta, totp);

    // archive() takes no destination; the folder in `done` shows that the core found the archive
    // itself.
    const FileProgressEvent_Done archived = archive(authenticator, id).done();
    EXPECT_EQ(archived.folderId, archiveFolder.id);
    EXPECT_EQ(archived.secretId, id);
    EXPECT_EQ(stored(archiveFolder, id).secret, totp);
    EXPECT_EQ(typeOf(authenticator, id), std::nullopt);

    // Edited while archived, it still knows where it came from.
    update(archiveFolder, id, meta, totp).done();
    // The call is given the archive and the metadata but no target, so the authenticator folder
    // can come only from what the account remembers.
    const FileProgressEvent_Done restored = unarchive(archiveFolder, id, meta).done();
    EXPECT_EQ(restored.folderId, authenticator.id);
    EXPECT_EQ(restored.secretId, id);
    EXPECT_EQ(stored(authenticator, id).secret, totp);
    EXPECT_EQ(typeOf(archiveFolder, id), std::nullopt);
}

TEST_F(SecretCallsTest, UnarchiveWithoutAKnownOriginGoesToTheDefaultFolder) {
    const Summary &archiveFolder = folderFlagged(FolderFlags::Archive);
    // Created directly in the archive, the secret has no earlier folder to go back to.
    const QUuid id =
        created(archiveFolder, metaFor(SecretType::note), Secret_Note{.text = "made here"});
    const FileProgressEvent_Done restored =
        unarchive(archiveFolder, id, metaFor(SecretType::note)).done();
    EXPECT_EQ(restored.folderId, folderFlagged(FolderFlags::Default).id);
}

TEST_F(SecretCallsTest, MoveAndDeleteReachTheSecretWhereItIs) {
    const Summary &documents = folderFlagged(FolderFlags::Default);
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    const QUuid id = created(documents, metaFor(SecretType::note), Secret_Note{.text = "x"});

    const FileProgressEvent_Done moved = move(documents, contacts, id).done();
    EXPECT_EQ(moved.folderId, contacts.id);
    EXPECT_EQ(moved.secretId, id);
    EXPECT_EQ(stored(contacts, id).secret, Secret(Secret_Note{.text = "x"}));

    // The id exists but now lies in the other folder, so a delete must match on both. The refusal
    // must also leave the secret in place, since the next delete has to find it.
    EXPECT_EQ(remove(documents, id).error,
              QStringLiteral("The secret does not exist in this folder."));
    const FileProgressEvent_Done deleted = remove(contacts, id).done();
    EXPECT_EQ(deleted.secretId, id);
    EXPECT_EQ(typeOf(contacts, id), std::nullopt);
    // A fresh sign-in counts what is stored, which shows that neither folder kept a copy.
    EXPECT_TRUE(signInAgain().documentCount.kinds.empty());
}

// Refused changes: the error names why, and the secret stays as it was.
class RefusedChanges;
// One refused change and the exact error it must give. The class is declared ahead because
// `change` takes a reference to it; its definition is needed where the lambdas call its methods.
struct Refusal {
    std::string name;
    std::function<StreamRun(RefusedChanges &, const Summary &folder, const QUuid &id)> change;
    QString error;
};

// The lambdas of the cases are not members of the fixture, so the protected calls they use are
// made public here. A case that needs another call has to add it to this list.
class RefusedChanges : public SecretCallsTest, public ::testing::WithParamInterface<Refusal> {
public:
    using SecretCallsTest::archive;
    using SecretCallsTest::move;
    using SecretCallsTest::unarchive;
    using SecretCallsTest::update;
};

// A well-formed folder id that does not belong to the signed-up account, so the refusal is about
// membership. The text must stay a valid UUID, because QUuid turns a malformed one into the null
// id.
const Summary kStranger{.id = QUuid("{0b0c1d2e-0000-4000-8000-000000000001}"), .name = "x"};

// Creates one note, applies the refused change and compares the note before and after. The secret
// is compared whole, so a change to metadata alone is noticed as well.
TEST_P(RefusedChanges, LeaveTheSecretAsItWas) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    const QUuid id = created(folder, metaFor(SecretType::note), Secret_Note{.text = "kept"});
    const SecretData before = stored(folder, id);

    const StreamRun refused = GetParam().change(*this, folder, id);
    EXPECT_EQ(refused.error, GetParam().error);
    // The refusal has to come before any progress is told.
    EXPECT_TRUE(refused.events.empty());
    EXPECT_EQ(stored(folder, id), before);
    // Kind 2 with a count of 1 is the one note. Counting over the account after a new sign-in also
    // catches a second copy left in another folder, which reading this folder would miss.
    EXPECT_EQ(signInAgain().documentCount.kinds, (std::vector<KindCount>{{.kind = 2, .count = 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedChanges,
    ::testing::Values(Refusal{"UpdateWithAnotherType",
                              [](RefusedChanges &t, const Summary &f, const QUuid &id) {
                                  // The stored secret is a note and no content is sent, so the
                                  // type has to be checked against the content already stored.
                                  return t.update(f, id, SecretCallsTest::metaFor(SecretType::card),
                                                  std::nullopt);
                              },
                              "The secret's type does not match its content."},
                      Refusal{"UpdateIntoAStrangeFolder",
                              [](RefusedChanges &t, const Summary &f, const QUuid &id) {
                                  // The metadata fits the note, which leaves the destination as
                                  // the single reason to refuse.
                                  return t.update(f, id, SecretCallsTest::metaFor(SecretType::note),
                                                  std::nullopt, kStranger);
                              },
                              "The folder is not part of the account."},
                      Refusal{"MoveToItsOwnFolder",
                              [](RefusedChanges &t, const Summary &f, const QUuid &id) {
                                  return t.move(f, f, id);
                              },
                              "The secret is already in that folder."},
                      Refusal{"MoveToAStrangeFolder",
                              [](RefusedChanges &t, const Summary &f, const QUuid &id) {
                                  return t.move(f, kStranger, id);
                              },
                              "The folder is not part of the account."},
                      Refusal{"UnarchiveOutsideTheArchive",
                              [](RefusedChanges &t, const Summary &f, const QUuid &id) {
                                  // The note lies in the default folder, which is passed as if it
                                  // were the archive.
                                  return t.unarchive(f, id,
                                                     SecretCallsTest::metaFor(SecretType::note));
                              },
                              "The secret is not in the archive."},
                      Refusal{"ArchiveAnUnknownSecret",
                              [](RefusedChanges &t, const Summary &f, const QUuid &) {
                                  // Uses a random id in place of the created one, which is why
                                  // that parameter has no name. The created note must still be
                                  // there afterwards.
                                  return t.archive(f, QUuid::createUuid());
                              },
                              "The secret does not exist in this folder."}),
    [](const auto &info) { return info.param.name; });

// The counterpart of the refused changes for secrets that do not exist yet: there is nothing to
// compare with, so the test looks at the counts after a new sign-in.
TEST_F(SecretCallsTest, RefusedCreationsStoreNothing) {
    const Summary &folder = folderFlagged(FolderFlags::Default);
    // The metadata says card while the content is a note; here both are sent, unlike in the
    // refused update, where the content was the stored one.
    EXPECT_EQ(create(folder, metaFor(SecretType::card), Secret_Note{.text = "t"}).error,
              QStringLiteral("The secret's type does not match its content."));
    // Type and content agree here, so the folder is the reason for the refusal.
    EXPECT_EQ(create(kStranger, metaFor(SecretType::note), Secret_Note{}).error,
              QStringLiteral("The folder is not part of the account."));
    // The account's own folder holds its keys, never secrets.
    EXPECT_EQ(create(result<Summary>(call(74)), metaFor(SecretType::note), Secret_Note{}).error,
              QStringLiteral("The folder is not part of the account."));
    EXPECT_TRUE(signInAgain().documentCount.kinds.empty());
}

TEST_F(SecretCallsTest, ArchiveOfAnArchivedSecretIsRefused) {
    const Summary &archiveFolder = folderFlagged(FolderFlags::Archive);
    // Creating the note in the archive directly is enough; it need not have been archived from
    // another folder.
    const QUuid id = created(archiveFolder, metaFor(SecretType::note), Secret_Note{});
    EXPECT_EQ(archive(archiveFolder, id).error,
              QStringLiteral("The secret is already in the archive."));
}

// The rule the checks pin down: stored label and asked name are trimmed, then compared whole and
// with case, within one folder.
TEST_F(SecretCallsTest, NameCheckMatchesTrimmedLabelsOfTheFolderOnly) {
    const Summary &documents = folderFlagged(FolderFlags::Default);
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    // The label is stored with two spaces before and one after, so a match shows that the stored
    // side is trimmed.
    const QUuid id = created(documents, metaFor(SecretType::note, QStringLiteral("  Bank login ")),
                             Secret_Note{});

    EXPECT_TRUE(nameTaken(documents, QStringLiteral("Bank login")));
    // Here the asked name carries the spaces, so that side is trimmed too.
    EXPECT_TRUE(nameTaken(documents, QStringLiteral("Bank login  ")));
    // The same letters in another case are a different name, and so is a mere beginning of the
    // label, as the next check shows.
    EXPECT_FALSE(nameTaken(documents, QStringLiteral("bank login")));
    EXPECT_FALSE(nameTaken(documents, QStringLiteral("Bank")));
    // Leaving out the secret's own id lets it keep its name when it is edited.
    EXPECT_FALSE(nameTaken(documents, QStringLiteral("Bank login"), id)) << "itself left out";
    // Leaving out an unrelated id must not hide the match.
    EXPECT_TRUE(nameTaken(documents, QStringLiteral("Bank login"), QUuid::createUuid()));
    EXPECT_FALSE(nameTaken(contacts, QStringLiteral("Bank login")));
}

TEST_F(SecretCallsTest, EveryChangeEntersTheLogsOfItsFolders) {
    const Summary &documents = folderFlagged(FolderFlags::Default);
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    const SecretMeta meta = metaFor(SecretType::note);
    const QUuid id = created(documents, meta, Secret_Note{.text = "first"});
    update(documents, id, meta, Secret_Note{.text = "second"}).done();
    // A refused move in the middle of the sequence; it must add no entry to the list expected
    // below.
    EXPECT_TRUE(move(documents, documents, id).failed());
    move(documents, contacts, id).done();
    remove(contacts, id).done();

    // The local has the name of the method, hence `this->`. It also keeps the session alive while
    // `history` works with the database and keyring taken from it.
    const auto session = this->session();
    const tvmcore::FolderHistory history(*session->database(), *session->keyring());
    // Collects the event types of one folder in log order and checks on the way that its log
    // verifies as intact.
    const auto kinds = [&](const Summary &folder) {
        std::vector<EventLogType> types;
        for (const EventLogData &event : history.events(folder.id, false))
            types.push_back(event.eventType);
        EXPECT_TRUE(history.verify(folder.id).intact);
        return types;
    };
    // A move leaves one folder and enters the other.
    EXPECT_EQ(kinds(documents), (std::vector<EventLogType>{
                                    EventLogType_CreateVault{}, EventLogType_CreateSecret{id},
                                    EventLogType_UpdateSecret{id}, EventLogType_DeleteSecret{id}}));
    // The secret reached this folder by a move, yet its log opens with a creation, and the update
    // made before the move does not appear.
    EXPECT_EQ(kinds(contacts),
              (std::vector<EventLogType>{EventLogType_CreateVault{}, EventLogType_CreateSecret{id},
                                         EventLogType_DeleteSecret{id}}));

    // The update's snapshot is the secret as it was then.
    const QString updateCommit = history.events(documents.id, false).at(2).commit;
    // Index 2 is the update: 0 is the folder's creation, 1 the secret's and 3 the deletion that
    // the move caused. At that commit the folder still held the secret, so one is expected
    // although it has since left.
    const tvmcore::FolderAtCommit then = history.stateAt(documents.id, updateCommit);
    ASSERT_EQ(then.secrets.size(), 1u);
    // The snapshot holds the metadata as wire bytes, so it is decoded before comparing. `then` has
    // to outlive the reader, which is given a pointer into it.
    WireReader metaReader(then.secrets[0].meta.data(), qsizetype(then.secrets[0].meta.size()));
    EXPECT_EQ(tvm::wire::read<SecretMeta>(metaReader), meta);
}

TEST_F(SecretCallsTest, ListenersHearEveryCommittedChangeOnly) {
    std::vector<tvmcore::SecretChange> heard;
    // The listener writes to `heard` by reference, so it must be removed before that vector goes
    // out of scope. Keep ASSERT macros out of the stretch up to the removal: a fatal failure
    // returns from the test and would leave the listener registered.
    const int token = tvmcore::SecretChangeHooks::add(
        [&](tvmcore::AccountSession &, const tvmcore::SecretChange &change) {
            heard.push_back(change);
        });
    const Summary &documents = folderFlagged(FolderFlags::Default);
    const Summary &contacts = folderFlagged(FolderFlags::Contacts);
    const QUuid id = created(documents, metaFor(SecretType::note), Secret_Note{.text = "a"});
    move(documents, contacts, id).done();
    // The note has already left `documents`, so this move is refused and must not be heard.
    EXPECT_TRUE(move(documents, contacts, id).failed());
    remove(contacts, id).done();
    tvmcore::SecretChangeHooks::remove(token);

    // Three changes were committed: the creation, the first move and the deletion. This has to be
    // fatal, since the checks below index into the vector.
    ASSERT_EQ(heard.size(), 3u);
    // The two sides tell the kind of change: a creation has no `before`, a deletion no `after`,
    // and a move has both, with different folders.
    EXPECT_FALSE(heard[0].before);
    ASSERT_TRUE(heard[0].after);
    EXPECT_EQ(heard[0].after->folderId, documents.id);
    EXPECT_EQ(heard[0].after->secret, Secret(Secret_Note{.text = "a"}));
    ASSERT_TRUE(heard[1].before && heard[1].after);
    EXPECT_EQ(heard[1].before->folderId, documents.id);
    EXPECT_EQ(heard[1].after->folderId, contacts.id);
    EXPECT_EQ(heard[2].before->folderId, contacts.id);
    EXPECT_FALSE(heard[2].after);
    // The id stays the same through creation, move and deletion, so a listener can follow a secret
    // by it.
    for (const auto &change : heard)
        EXPECT_EQ(change.secretId, id);
}

TEST_F(SecretCallsTest, ChangesOfASignedOutAccountAreRefused) {
    // Taken from the sign-up response, which the fixture keeps, so the folder can still be named
    // after signing out.
    const Summary &documents = folderFlagged(FolderFlags::Default);
    ASSERT_EQ(call(117).action, 0);
    // The stream still starts with success, as stream() checks; the refusal comes as its error.
    EXPECT_EQ(create(documents, metaFor(SecretType::note), Secret_Note{}).error,
              QStringLiteral("The account is not signed in."));
    // The id is random and belongs to no secret, yet the answer is about the sign-in, so that
    // check comes before the lookup of the secret.
    EXPECT_EQ(read(documents, QUuid::createUuid()).text(),
              QStringLiteral("The account is not signed in."));
}

} // namespace
} // namespace secrettest::test_secret_changes
