// The index on its own: which documents each view and each query selects,
// in which order, and the counts, over a small hand-made set of documents.
#include "ffi/api/vcard/Vcard.h"
#include "ffi/codec/ValueCodec.h"
#include "search/AvatarPhoto.h"
#include "search/IndexedFields.h"
#include "search/SearchIndex.h"
#include "search/SearchText.h"

#include <QStringList>

#include <map>
#include <random>

#include <gtest/gtest.h>

namespace test_search_index {

using tvmcore::AvatarPhoto;
using tvmcore::SearchIndex;
using tvmcore::SearchText;

namespace {

const QUuid kWork = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000001}"));
const QUuid kHome = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000002}"));
const QUuid kArchive = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000003}"));

struct Row {
    QUuid folder;
    SecretType kind;
    QString label;
    QStringList tags;
    bool favorite = false;
    std::optional<Kind> card{};
};

// Secret ids are the row's position, so that a test can name one.
QUuid idOf(int row) {
    return QUuid(uint(row + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

const std::vector<Row> &fixture() {
    static const std::vector<Row> rows{
        {kWork, SecretType::account, "GitHub", {"dev", "Work"}, true},
        {kWork, SecretType::note, "digital notes", {"dev"}},
        {kHome, SecretType::card, "Bank card", {"money"}, true},
        {kHome, SecretType::contact, "Ann Example", {}, false, Kind::individual},
        {kHome, SecretType::contact, "Book club", {}, false, Kind::group},
        {kArchive, SecretType::account, "old git server", {"dev"}},
        {kWork, SecretType::password, "wifi", {"home"}},
    };
    return rows;
}

Document documentOf(int row) {
    const Row &r = fixture()[size_t(row)];
    std::vector<QString> tags(r.tags.begin(), r.tags.end());
    Secret secret = Secret_Note{};
    if (r.card)
        secret = Secret_Contact{.vcard = Vcard::blank(*r.card)};
    return SearchIndex::documentOf(
        r.folder, idOf(row),
        SecretMeta{.kind = r.kind, .label = r.label, .tags = tags, .favorite = r.favorite},
        &secret);
}

QStringList labels(const tvmcore::DocumentList &documents) {
    QStringList out;
    for (const Document &document : documents.decode())
        out << document.meta.label;
    return out;
}

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int row = 0; row < int(fixture().size()); ++row)
            index.put(documentOf(row));
    }
    SearchIndex index;
};

struct ViewCase {
    const char *name;
    std::vector<DocumentView> views;
    std::optional<ArchiveFilter> archive;
    QStringList expected; // in label order
};

class Views : public IndexTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(Views, SelectTheirDocumentsInLabelOrder) {
    EXPECT_EQ(labels(index.documents(GetParam().views, GetParam().archive)), GetParam().expected);
}

const ArchiveFilter kLeaveArchiveOut{.archiveId = kArchive, .includeDocuments = false};
const ArchiveFilter kKeepArchive{.archiveId = kArchive, .includeDocuments = true};

INSTANTIATE_TEST_SUITE_P(
    Index, Views,
    ::testing::Values(
        ViewCase{"AllButContacts",
                 {DocumentView_All{.ignoredTypes = std::vector{SecretType::contact}}},
                 kLeaveArchiveOut,
                 {"Bank card", "digital notes", "GitHub", "wifi"}},
        ViewCase{"AllWithArchive",
                 {DocumentView_All{}},
                 kKeepArchive,
                 {"Ann Example", "Bank card", "Book club", "digital notes", "GitHub",
                  "old git server", "wifi"}},
        ViewCase{"Folder",
                 {DocumentView_Vault{kWork}},
                 std::nullopt,
                 {"digital notes", "GitHub", "wifi"}},
        ViewCase{"ArchiveFolderLeftOut", {DocumentView_Vault{kArchive}}, kLeaveArchiveOut, {}},
        ViewCase{"Type",
                 {DocumentView_TypeId{SecretType::account}},
                 kKeepArchive,
                 {"GitHub", "old git server"}},
        ViewCase{"Favorites", {DocumentView_Favorites{}}, std::nullopt, {"Bank card", "GitHub"}},
        // Tags match exactly, case and all.
        ViewCase{"Tags",
                 {DocumentView_Tags{{"dev", "money"}}},
                 kLeaveArchiveOut,
                 {"Bank card", "digital notes", "GitHub"}},
        ViewCase{"TagOfOtherCase", {DocumentView_Tags{{"work"}}}, std::nullopt, {}},
        ViewCase{"Individuals",
                 {DocumentView_Contact{.includeTypes = std::vector{Kind::individual}}},
                 std::nullopt,
                 {"Ann Example"}},
        ViewCase{
            "AllContacts", {DocumentView_Contact{}}, std::nullopt, {"Ann Example", "Book club"}},
        ViewCase{"Named",
                 {DocumentView_Documents{.vaultId = kWork, .identifiers = {idOf(6), idOf(0)}}},
                 std::nullopt,
                 {"GitHub", "wifi"}},
        // A named secret is looked up in its folder only.
        ViewCase{"NamedInOtherFolder",
                 {DocumentView_Documents{.vaultId = kHome, .identifiers = {idOf(0)}}},
                 std::nullopt,
                 {}},
        ViewCase{"NamedInArchiveLeftOut",
                 {DocumentView_Documents{.vaultId = kArchive, .identifiers = {idOf(5)}}},
                 kLeaveArchiveOut,
                 {}},
        // Documents that several views select come once.
        ViewCase{"Overlapping",
                 {DocumentView_Favorites{}, DocumentView_Vault{kWork},
                  DocumentView_Documents{.vaultId = kWork, .identifiers = {idOf(0)}}},
                 std::nullopt,
                 {"Bank card", "digital notes", "GitHub", "wifi"}},
        ViewCase{"NoViews", {}, std::nullopt, {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct QueryCase {
    const char *name;
    QString query;
    QueryFilter filter;
    QStringList expected;
};

class Queries : public IndexTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(Queries, MatchEveryWordAndRankWordStartsFirst) {
    EXPECT_EQ(labels(index.query(GetParam().query, GetParam().filter)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Index, Queries,
    ::testing::Values(
        // "git" begins a word of "GitHub" and "old git server", and is only
        // inside "digital notes": those two rank first, each rank by label.
        QueryCase{
            "PrefixBeforeSubstring", "GIT", {}, {"GitHub", "old git server", "digital notes"}},
        QueryCase{"EveryWordMustMatch", "git  notes", {}, {"digital notes"}},
        QueryCase{"TagsMatchToo", "money", {}, {"Bank card"}},
        QueryCase{"WordsFromLabelAndTag", "hub work", {}, {"GitHub"}},
        QueryCase{"NoMatch", "zebra", {}, {}},
        QueryCase{"EmptyQueryKeepsAll",
                  " ",
                  {.folders = {kHome}},
                  {"Ann Example", "Bank card", "Book club"}},
        // Chips: any of a dimension, all dimensions.
        QueryCase{"FolderChipsOr",
                  "",
                  {.folders = {kWork, kArchive}, .types = {SecretType::account}},
                  {"GitHub", "old git server"}},
        QueryCase{"TypeChipsOr",
                  "",
                  {.types = {SecretType::card, SecretType::password}},
                  {"Bank card", "wifi"}},
        QueryCase{
            "TagAndFolder", "", {.tags = {"dev"}, .folders = {kWork}}, {"digital notes", "GitHub"}},
        QueryCase{"TagChipsOr", "", {.tags = {"money", "home"}}, {"Bank card", "wifi"}},
        QueryCase{
            "ChipsAndWords", "git", {.tags = {"dev"}, .folders = {kArchive}}, {"old git server"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IndexTest, ChangesKeepTheOrderAndTheCounts) {
    // A new label moves the document to its new place.
    Document renamed = documentOf(6);
    renamed.meta.label = QStringLiteral("Another wifi");
    index.put(renamed);
    index.remove(kWork, idOf(1));
    EXPECT_EQ(labels(index.documents({DocumentView_Vault{kWork}}, std::nullopt)),
              (QStringList{"Another wifi", "GitHub"}));
    EXPECT_EQ(labels(index.query("wifi", {})), QStringList{"Another wifi"});

    index.removeFolder(kHome);
    EXPECT_EQ(index.size(), 3u);
    EXPECT_EQ(labels(index.documents({DocumentView_All{}}, std::nullopt)),
              (QStringList{"Another wifi", "GitHub", "old git server"}));
    index.put(documentOf(2));
    EXPECT_EQ(labels(index.query("card", {})), QStringList{"Bank card"});
}

// Additions are merged into the order by the next reader: reads between
// runs of additions, renames, removals and a folder's removal each see
// every document in label order.
TEST(IndexOrder, ManyChangesBetweenReadsKeepLabelOrder) {
    SearchIndex index;
    std::mt19937 random(7);
    std::map<QUuid, std::pair<QUuid, QString>> held; // secret id: folder, label
    const auto put = [&](const QUuid &folder, const QUuid &id) {
        static const char *const words[] = {"alpha", "beta", "gamma"};
        const QString label =
            QStringLiteral("%1 %2").arg(QLatin1String(words[random() % 3])).arg(random() % 500);
        index.put(SearchIndex::documentOf(folder, id,
                                          SecretMeta{.kind = SecretType::note, .label = label},
                                          nullptr));
        held[id] = {folder, label};
    };
    const auto expected = [&](bool onlyBeta) {
        QStringList out;
        for (const auto &[id, place] : held)
            if (!onlyBeta || place.second.startsWith(QStringLiteral("beta ")))
                out << place.second;
        std::sort(out.begin(), out.end());
        return out;
    };
    for (int round = 0; round < 12; ++round) {
        for (int step = 0; step < 60; ++step) {
            const uint32_t choice = random() % 10;
            if (held.empty() || choice < 6) {
                put(random() % 2 ? kWork : kHome, QUuid::createUuid());
            } else {
                auto it = std::next(held.begin(), long(random() % held.size()));
                if (choice < 8) {
                    put(it->second.first, it->first);
                } else {
                    index.remove(it->second.first, it->first);
                    held.erase(it);
                }
            }
        }
        if (round == 8) {
            index.removeFolder(kHome);
            std::erase_if(held, [](const auto &entry) { return entry.second.first == kHome; });
        }
        ASSERT_EQ(labels(index.documents({DocumentView_All{}}, std::nullopt)), expected(false))
            << "round " << round;
        // Every match at the start of the label: label order.
        EXPECT_EQ(labels(index.query(QStringLiteral("beta"), {})), expected(true))
            << "round " << round;
        EXPECT_EQ(index.size(), held.size());
    }
}

TEST_F(IndexTest, AnswersInTheCodecsListForm) {
    const tvmcore::DocumentList found = index.documents({DocumentView_All{}}, std::nullopt);
    ASSERT_EQ(found.size(), fixture().size());
    WireWriter ours;
    found.write(ours);
    WireWriter codec;
    tvm::wire::write(codec, found.decode());
    EXPECT_EQ(ours.bytes(), codec.bytes());
    EXPECT_EQ(found.decode().front(), documentOf(3)) << "Ann Example, with its card's kind";
}

TEST_F(IndexTest, FoldsCaseBeyondAscii) {
    Document cafe = documentOf(1);
    cafe.meta.label = QStringLiteral("Café Éclair");
    index.put(cafe);
    EXPECT_EQ(labels(index.query(QStringLiteral("CAFÉ éCLAIR"), {})), QStringList{"Café Éclair"});
    EXPECT_EQ(labels(index.query(QStringLiteral("clair"), {})), QStringList{"Café Éclair"});
}

TEST_F(IndexTest, CountsPerFolderTypeTagAndFavourite) {
    index.setUnreadable(kArchive, 2);
    const QUuid empty = QUuid::createUuid();
    const std::vector<Summary> folders{
        {.id = kWork}, {.id = kHome}, {.id = kArchive}, {.id = empty}};
    const DocumentCount counts = index.counts(folders);
    EXPECT_EQ(counts.vaults,
              (std::vector<VaultCount>{{kWork, 3}, {kHome, 3}, {kArchive, 3}, {empty, 0}}));
    // The numeric type id, the index plus one: cards are 11.
    EXPECT_EQ(counts.kinds, (std::vector<KindCount>{{1, 2}, {2, 1}, {9, 2}, {11, 1}, {14, 1}}));
    EXPECT_EQ(counts.tags,
              (std::vector<TagCount>{{"dev", 3}, {"home", 1}, {"money", 1}, {"Work", 1}}));
    EXPECT_EQ(counts.favorites, 2u);
}

struct FindCase {
    const char *text;
    const char *word;
    SearchText::Match expected;
};

class Find : public ::testing::TestWithParam<FindCase> {};

// A word starts where the character before it is no letter or digit, in
// any script.
TEST_P(Find, TellsWordStartsFromInsides) {
    EXPECT_EQ(SearchText::find(GetParam().text, GetParam().word), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Text, Find,
                         ::testing::Values(FindCase{"xab ab", "ab", SearchText::Match::WordStart},
                                           FindCase{"xab", "ab", SearchText::Match::Inside},
                                           FindCase{"github\x1f"
                                                    "dev",
                                                    "dev", SearchText::Match::WordStart},
                                           FindCase{"my-ab", "ab", SearchText::Match::WordStart},
                                           FindCase{"7ab", "ab", SearchText::Match::Inside},
                                           FindCase{"\xc3\xa9"
                                                    "clair",
                                                    "clair", SearchText::Match::Inside},
                                           FindCase{"x\xe2\x80\x93"
                                                    "clair",
                                                    "clair", SearchText::Match::WordStart},
                                           FindCase{"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x9c\xac",
                                                    SearchText::Match::Inside},
                                           FindCase{"", "a", SearchText::Match::None}));

// Text from UTF-16 units, lone surrogates included.
QString unitsOf(std::initializer_list<char16_t> units) {
    return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size()));
}

struct FoldCase {
    const char *name;
    QString text;
    QString expected;
};

class Fold : public ::testing::TestWithParam<FoldCase> {};

// Accents and case go; control characters and lone surrogates become
// spaces, so that they neither match nor join words.
TEST_P(Fold, DropsMarksThenFoldsCase) {
    EXPECT_EQ(SearchText::fold(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, Fold,
    ::testing::Values(FoldCase{"Ascii", "GitHub 42", "github 42"},
                      FoldCase{"Accents", "Ünïcode Müller", "unicode muller"},
                      FoldCase{"Composed", QStringLiteral("Cafe\u0301"), "cafe"},
                      FoldCase{"DottedCapitalI", QStringLiteral("\u0130stanbul"), "istanbul"},
                      FoldCase{"Greek", QStringLiteral("\u0386\u03a3\u03a0\u03a1\u039f"),
                               QStringLiteral("\u03b1\u03c3\u03c0\u03c1\u03bf")},
                      FoldCase{"ControlCharacters", QStringLiteral("a\x01" "b\x1f\x7f"), "a b  "},
                      FoldCase{"LoneSurrogates", unitsOf({u'x', 0xdc00, 0xd800}),
                               "x  "},
                      FoldCase{"FullWidthLatin",
                               QStringLiteral("\uFF37\uFF4F\uFF52\uFF4B \uFF14\uFF12"), "work 42"},
                      FoldCase{"PairKept", QStringLiteral("\U0001F600x"),
                               QStringLiteral("\U0001F600x")}),
    [](const auto &info) { return std::string(info.param.name); });

struct HostCase {
    const char *name;
    QString url;
    QString host;
};

class Hosts : public ::testing::TestWithParam<HostCase> {};

TEST_P(Hosts, LeaveSchemeUserPortAndPathOut) {
    EXPECT_EQ(tvmcore::IndexedFields::hostOf(GetParam().url), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Hosts,
    ::testing::Values(HostCase{"Full", "https://user:pw@mail.example.org:8443/a/b?q#f",
                               "mail.example.org"},
                      HostCase{"NoScheme", " example.com/login ", "example.com"},
                      HostCase{"QueryOnly", "http://example.com?next=/x", "example.com"},
                      HostCase{"Ipv6", "http://[::1]:80/", "::1"},
                      HostCase{"NoHost", "file:///etc/passwd", ""},
                      HostCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct PhotoCase {
    const char *name;
    std::vector<TextOrUriProperty> photos;
    std::optional<QByteArray> expected;
};

class Photos : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(Photos, AreTakenFromTheCardInline) {
    Vcard card = Vcard::blank(Kind::individual);
    card.photo = GetParam().photos;
    EXPECT_EQ(AvatarPhoto::of(Secret_Contact{.vcard = card}), GetParam().expected);
}

TextOrUriProperty uri(const QString &value, std::optional<uint8_t> pref = std::nullopt) {
    return TextOrUriProperty_Uri{
        {.value = value,
         .parameters = pref ? std::optional(Parameters{.pref = pref}) : std::nullopt}};
}

INSTANTIATE_TEST_SUITE_P(
    Avatar, Photos,
    ::testing::Values(
        PhotoCase{"None", {}, std::nullopt},
        PhotoCase{"DataUriBase64", {uri("data:image/png;base64,iVBORw0K")}, "\x89PNG\r\n"},
        PhotoCase{"DataUriPercent", {uri("data:image/svg+xml,%3Csvg%2F%3E")}, "<svg/>"},
        // A vCard 3 photo: its bytes in base64, folded over lines.
        PhotoCase{"InlineBase64Text",
                  {TextOrUriProperty_Text{{.value = "iVBO\r\n Rw0K"}}},
                  "\x89PNG\r\n"},
        PhotoCase{"ElsewhereNotFetched", {uri("https://example.org/ann.png")}, std::nullopt},
        PhotoCase{"BrokenBase64", {uri("data:image/png;base64,*not*")}, std::nullopt},
        PhotoCase{"MostPreferredFirst",
                  {uri("data:,first"), uri("data:,preferred", 1), uri("https://x/y", 0)},
                  "preferred"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Avatar, OnlyContactsHaveOne) {
    EXPECT_EQ(AvatarPhoto::of(Secret_Note{.text = "data:,x"}), std::nullopt);
}

} // namespace

} // namespace test_search_index
