/*
 * Turns rows of password exports from 1Password, Bitwarden, Chrome, Firefox and macOS into import
 * items. knows() tests a header against a format, readerOptions() sets how the CSV is read, and
 * map() wraps each row in an ImportRow for the mapper of its format. A mapper takes the columns it
 * understands into an ImportItem; finish() then adds the untaken rest as note fields and passes
 * the item to the builder. The order of reads therefore matters, as some steps judge a row by what
 * is still untaken.
 */
#include "exchange/CsvImports.h"

#include "exchange/ImportBuilder.h"
#include "exchange/ImportRow.h"
#include "ffi/api/vcard/Vcard.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace tvmcore {
namespace {

using Names = std::initializer_list<QStringView>;

// "true", "1", "yes" and their opposites; nothing for anything else.
std::optional<bool> flagOf(const QString &text) {
    const QString value = text.trimmed().toLower();
    if (value == u"true" || value == u"1" || value == u"yes" || value == u"y")
        return true;
    // An empty cell counts as false rather than as unknown, so takeFlag() adds no note field for
    // it.
    if (value.isEmpty() || value == u"false" || value == u"0" || value == u"no" || value == u"n")
        return false;
    return std::nullopt;
}

// A flag column: true or false, or kept as a note field when it is neither.
bool takeFlag(ImportRow &row, QStringView name, ImportItem &item) {
    const QString value = row.take({name});
    const std::optional<bool> flag = flagOf(value);
    if (!flag) {
        // The text is kept under the column's own name and the flag counts as unset. "maybe" in a
        // favorite column becomes the note field favorite with the value "maybe".
        item.fields.emplace_back(name.toString(), value);
        return false;
    }
    return *flag;
}

Secret login(ImportRow &row, Names username, Names password, const QString &url) {
    // Both reads change the row, so the username is read in a statement of its own, ahead of the
    // password.
    const QString account = row.take(username);
    return ImportBuilder::login(account, row.take(password), url);
}

void finish(ImportRow &row, ImportItem &item, ImportBuilder &builder) {
    // This has to run after the mapper's last read: a column not yet taken here ends up as a note
    // field.
    for (auto &field : row.rest())
        item.fields.push_back(std::move(field));
    item.line = row.line();
    // The item is moved into the builder and must not be used afterwards.
    builder.add(std::move(item));
}

void chrome(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    item.label = row.taken({u"name"});
    item.url = row.taken({u"url"});
    item.secret = login(row, {u"username"}, {u"password"}, item.url);
    item.comment = row.take({u"note", u"notes"});
    finish(row, item, builder);
}

void firefox(ImportRow &row, ImportBuilder &builder) {
    // Firefox keeps the keys of its own account among the logins; they are
    // no login of the person's.
    if (row.peek({u"url"}).compare(u"chrome://FirefoxAccounts", Qt::CaseInsensitive) == 0)
        return;
    ImportItem item;
    item.url = row.taken({u"url"});
    item.secret = login(row, {u"username"}, {u"password"}, item.url);
    // Without this the three columns would be left for finish() and turn up as note fields.
    row.ignore({u"guid", u"timecreated", u"timelastused"});
    const QString changed = row.taken({u"timepasswordchanged"});
    bool isNumber = false;
    const qint64 ms = changed.toLongLong(&isNumber);
    // The cell holds milliseconds since 1970: 1700000000000 becomes 14 November 2023, 22:13:20
    // UTC. Zero, a negative number or other text is no usable time and is kept as a note field
    // instead; an empty cell adds nothing.
    if (isNumber && ms > 0)
        item.lastUpdated = ImportBuilder::timeText(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    else if (!changed.isEmpty())
        item.fields.emplace_back(QStringLiteral("timePasswordChanged"), changed);
    finish(row, item, builder);
}

void macos(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    item.label = row.taken({u"title"});
    item.url = row.taken({u"url"});
    // The username is read once and serves twice, as the login's account and as the account that
    // goes with the one-time code.
    item.otpAccount = row.take({u"username"});
    item.secret = ImportBuilder::login(item.otpAccount, row.take({u"password"}), item.url);
    item.comment = row.take({u"notes"});
    item.otp = row.take({u"otpauth"});
    item.otpColumn = QStringLiteral("OTPAuth");
    finish(row, item, builder);
}

// A text in the quotes of a list's description: \" and \\ stand for the
// character after the backslash.
QString unquoted(QStringView text) {
    // The length test comes first because a lone quote both starts and ends with a quote, and
    // cutting two characters from it would ask for a negative size.
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"'))
        return text.toString();
    QString plain;
    const QStringView inner = text.sliced(1, text.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // Steps onto the character after the backslash, which is then added as it is: a\"b gives
        // a"b. A backslash at the very end has nothing to escape and stays.
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        plain += inner[i];
    }
    return plain;
}

// A 1Password tags cell: a list written as `{( "Starter Kit", work )}` (the
// Mac app's form, items quoted when they hold more than a word), or tags
// separated by "," or ";".
std::vector<QString> onePasswordTags(const QString &cell) {
    std::vector<QString> tags;
    const QString text = cell.trimmed();
    if (text.startsWith(QStringLiteral("{(")) && text.endsWith(QStringLiteral(")}"))) {
        // The opening and closing marks have no character in common, so a text with both is at
        // least four long and the size here cannot fall below zero.
        const QStringView inner = QStringView(text).sliced(2, text.size() - 4);
        qsizetype start = 0;
        bool quoted = false;
        // Runs one step past the last character, so that the final item, which no comma follows,
        // is closed by the same branch as the others. The bounds checks before inner[i] exist for
        // that step.
        for (qsizetype i = 0; i <= inner.size(); ++i) {
            // Passes over the escaped character as well, so that the quote in \" does not end the
            // quoted part.
            if (i < inner.size() && inner[i] == u'\\' && quoted) {
                ++i;
                continue;
            }
            if (i < inner.size() && inner[i] == u'"')
                quoted = !quoted;
            // Only a comma outside quotes separates items: "a, b", c gives the two tags a, b and
            // c. Quotes are removed after the split, as they are needed to find it.
            if (i == inner.size() || (inner[i] == u',' && !quoted)) {
                const QString tag = unquoted(inner.sliced(start, i - start).trimmed()).trimmed();
                if (!tag.isEmpty())
                    tags.push_back(tag);
                start = i + 1;
            }
        }
        return tags;
    }
    // The plain form has no quoting, so each comma or semicolon splits. "home; work," gives home
    // and work, and the blank piece at the end is dropped.
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString &tag : text.split(separators, Qt::SkipEmptyParts))
        if (!tag.trimmed().isEmpty())
            tags.push_back(tag.trimmed());
    return tags;
}

// What a 1Password entry is, as its category (or type) column names it.
enum class OnePasswordKind { login, password, card, identity, note, bank, passport, license, ssn };

std::optional<OnePasswordKind> onePasswordKindOf(const QString &text) {
    // Case, spaces, underscores and apostrophes are dropped before comparing, so "Driver's
    // License" is matched as driverslicense and "CREDIT_CARD" as creditcard. A new spelling has to
    // be added below in this reduced form.
    QString kind = text.toLower();
    kind.remove(QLatin1Char(' '));
    kind.remove(QLatin1Char('_'));
    kind.remove(QLatin1Char('\''));
    if (kind == u"login" || kind == u"logins")
        return OnePasswordKind::login;
    if (kind == u"password" || kind == u"passwords")
        return OnePasswordKind::password;
    if (kind == u"creditcard" || kind == u"creditcards" || kind == u"card")
        return OnePasswordKind::card;
    if (kind == u"identity" || kind == u"identities")
        return OnePasswordKind::identity;
    if (kind == u"securenote" || kind == u"securenotes" || kind == u"note")
        return OnePasswordKind::note;
    if (kind == u"bankaccount" || kind == u"bankaccounts")
        return OnePasswordKind::bank;
    if (kind == u"passport" || kind == u"passports")
        return OnePasswordKind::passport;
    if (kind == u"driverlicense" || kind == u"driverslicense" || kind == u"driverlicenses")
        return OnePasswordKind::license;
    if (kind == u"socialsecuritynumber" || kind == u"socialsecuritynumbers")
        return OnePasswordKind::ssn;
    // Not an error: onePasswordKind() goes on to the next column and in the end judges by the
    // other columns.
    return std::nullopt;
}

// An initializer_list only points at its elements. Initialised directly as namespace constants,
// these lists keep their arrays for the whole run, so they can be passed around by value.
const Names kCardNumber = {u"ccnum", u"card number", u"number"};
const Names kCardCode = {u"cvv", u"verification number", u"security code"};
// A person's details, as 1Password names them.
const Names kFirstName = {u"first name", u"firstname"};
const Names kInitial = {u"initial", u"middle name"};
const Names kLastName = {u"last name", u"lastname"};
const Names kPhones = {u"phone", u"default phone", u"defphone",  u"cell phone",     u"cellphone",
                       u"cell",  u"home phone",    u"homephone", u"business phone", u"busphone"};
const Names kStreet = {u"address", u"street"};
const Names kPostalCode = {u"zip", u"postal code"};
const Names kBirthDate = {u"birth date", u"birthdate", u"date of birth"};

// The columns of which a 1Password export holds at least one beside the
// title, in any of its apps' layouts.
const Names kOnePasswordColumns = {u"url",
                                   u"website",
                                   u"urls",
                                   u"username",
                                   u"password",
                                   u"otpauth",
                                   u"favorite",
                                   u"archived",
                                   u"tags",
                                   u"notes",
                                   u"notesplain",
                                   u"category",
                                   u"type",
                                   u"ccnum",
                                   u"card number",
                                   u"cvv",
                                   u"verification number",
                                   u"first name",
                                   u"firstname",
                                   u"last name",
                                   u"lastname",
                                   u"uuid",
                                   u"scope",
                                   u"autosubmit"};

// Whether the row holds what only a person's details hold.
bool holdsPersonalDetails(const ImportRow &row) {
    // Looks only at columns not taken so far, so a value that onePassword() has already used does
    // not count.
    for (const Names &names :
         {kFirstName, kInitial, kLastName, kPhones, kStreet, kPostalCode, kBirthDate})
        if (row.holdsUntaken(names))
            return true;
    return false;
}

// The entry's kind: the category column, else a type column that names a
// kind (a card's type column names its brand instead). Without either (the
// Windows app writes none) the columns tell: a number beside a
// verification number, or a card number by its own name, is a card, a person's
// names, address or phones without a password an identity, nothing but the
// notes a note, and anything else a login.
OnePasswordKind onePasswordKind(ImportRow &row) {
    // The category is asked first. A column is taken only when it names a kind; a type cell such
    // as "Visa" names none, so it stays in the row and ends up as a note field.
    for (QStringView column : {u"category", u"type", u"kind"}) {
        if (const auto kind = onePasswordKindOf(row.peek({column}))) {
            row.take({column});
            return *kind;
        }
    }
    // A bare number column is not enough, since passports and other documents have one too. It
    // counts only when the header also has a card code column, even if that cell is empty.
    if (row.holdsUntaken({u"ccnum", u"card number"}) ||
        (row.holdsUntaken({u"number"}) && row.hasAnyColumn(kCardCode)))
        return OnePasswordKind::card;
    // An identity has no password; a login's custom field may be a phone.
    if (holdsPersonalDetails(row) && !row.holdsUntaken({u"password"}))
        return OnePasswordKind::identity;
    // Works only because onePassword() has by now taken the title, flags, tags and notes: if
    // nothing else is left, the notes are all the entry has. They are peeked at again here because
    // they were already taken.
    if (row.allTaken() && !row.peek({u"notes", u"notesplain"}).isEmpty())
        return OnePasswordKind::note;
    return OnePasswordKind::login;
}

std::optional<QString> optionalText(ImportRow &row, Names names) {
    const QString value = row.taken(names);
    // Empty text becomes no value, so that optional fields of a secret are unset rather than set
    // to "".
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

// A card's expiry: "MM/YYYY", "MM/YY", "YYYYMM" or "YYYY-MM", as the first
// of that month at UTC midnight; kept as a note field when it is neither.
std::optional<QString> cardExpiryOf(ImportRow &row, ImportItem &item) {
    static const Names names = {u"expiry date", u"expiry", u"expiration date", u"expires"};
    const QString value = row.taken(names);
    if (value.isEmpty())
        return std::nullopt;
    // The month may have one digit and the year two or four: "3/27" gives month 3 and year 27,
    // which becomes 2027 below. Three digits for the year do not match.
    static const QRegularExpression monthYear(
        QStringLiteral("^(\\d{1,2})\\s*/\\s*(\\d{2}|\\d{4})$"));
    // The hyphen is optional, so "202703" and "2027-03" both give March 2027, but the month needs
    // both digits.
    static const QRegularExpression yearMonth(QStringLiteral("^(\\d{4})-?(\\d{2})$"));
    // Text that fits neither pattern leaves both at 0, which makes an invalid date. It is then
    // kept as text by the same branch that catches a month such as 13.
    int year = 0;
    int month = 0;
    if (const auto m = monthYear.match(value); m.hasMatch()) {
        month = m.captured(1).toInt();
        year = m.captured(2).toInt();
        if (m.captured(2).size() == 2)
            year += 2000;
    } else if (const auto y = yearMonth.match(value); y.hasMatch()) {
        year = y.captured(1).toInt();
        month = y.captured(2).toInt();
    }
    const QDate first(year, month, 1);
    if (!first.isValid()) {
        // The note field gets the first name of the list, "expiry date", whichever of the columns
        // the text came from.
        item.fields.emplace_back(names.begin()->toString(), value);
        return std::nullopt;
    }
    return ImportBuilder::timeText(QDateTime(first, QTime(0, 0), Qt::UTC));
}

// A person's details as a contact card; whatever it has no property for
// stays a note field.
Secret onePasswordContact(ImportRow &row, ImportItem &item) {
    Vcard card = Vcard::blank(Kind::individual);
    const QString first = row.taken(kFirstName);
    const QString initial = row.taken(kInitial);
    const QString last = row.taken(kLastName);
    // The card's structured name goes family, given, additional, with prefix and suffix left
    // empty, while the spoken form below puts the given name first and the family name last.
    if (!first.isEmpty() || !initial.isEmpty() || !last.isEmpty())
        card.name = TextListProperty{.value = {last, first, initial, {}, {}},
                                     .delimiter = TextListDelimiter::semiColon};
    QStringList spoken;
    for (const QString &part : {first, initial, last})
        if (!part.isEmpty())
            spoken << part;
    // The entry's title wins. The joined name only stands in when there is no title, and then
    // becomes the label and the card's formatted name alike.
    if (item.label.isEmpty())
        item.label = spoken.join(u' ');
    if (!item.label.isEmpty())
        card.formattedName.push_back(TextProperty{.value = item.label});
    if (const QString email = row.taken({u"email"}); !email.isEmpty())
        card.email.push_back(TextProperty{.value = email});
    // Asked for one column at a time, so that each phone filled in gets a tel entry of its own.
    for (QStringView column : kPhones)
        if (const QString phone = row.taken({column}); !phone.isEmpty())
            card.tel.push_back(TextOrUriProperty_Text{.field0 = TextProperty{.value = phone}});
    // Braced initialisers are evaluated in the order written, so the columns are taken from street
    // to country.
    DeliveryAddress address{.streetAddress = optionalText(row, kStreet),
                            .locality = optionalText(row, {u"city"}),
                            .region = optionalText(row, {u"state", u"province", u"region"}),
                            .postalCode = optionalText(row, kPostalCode),
                            .countryName = optionalText(row, {u"country"})};
    // With all five parts empty the address equals a default one, and no address property is
    // added.
    if (address != DeliveryAddress{})
        card.address.push_back(AddressProperty{.value = std::move(address)});
    if (const QString company = row.taken({u"company"}); !company.isEmpty())
        card.org.push_back(
            TextListProperty{.value = {company}, .delimiter = TextListDelimiter::semiColon});
    if (const QString job = row.taken({u"job title", u"jobtitle", u"occupation"}); !job.isEmpty())
        card.title.push_back(TextProperty{.value = job});
    // Stored as text, just as the export wrote it, so no date format has to be recognised.
    if (const QString birth = row.taken(kBirthDate); !birth.isEmpty())
        card.bday = DateTimeOrTextProperty_Text{.field0 = TextProperty{.value = birth}};
    return Secret_Contact{.vcard = tvm::Box<Vcard>(std::move(card)), .userData = {}};
}

Secret onePasswordDocument(ImportRow &row, IdentityKind kind, ImportItem &item) {
    // Serves passports, driver licenses and social security entries, which differ only in the kind
    // passed in. The lists cover the column names of all three, and the reads run from top to
    // bottom as written.
    return Secret_Identity{
        .idKind = kind,
        .number = row.taken({u"number", u"passport number", u"license number", u"ssn"}),
        .issuePlace = optionalText(row, {u"issuing authority", u"issuing country",
                                         u"place of issue", u"country", u"state"}),
        .issueDate =
            ImportBuilder::dayOf(row, {u"issued on", u"issue date", u"date of issue"}, item),
        .expiryDate = ImportBuilder::dayOf(
            row, {u"expiry date", u"expires", u"expiry", u"expiration date"}, item),
        .userData = {}};
}

// Reads what all kinds share first, then lets onePasswordKind() decide and fills in the secret for
// that kind. That order is needed, since the decision looks at the columns still untaken. Columns
// that the chosen branch leaves alone reach finish() and become note fields.
void onePassword(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    // 1Password's own bookkeeping: the entry's id, its autofill settings
    // and the titles of its sections.
    row.ignore({u"uuid", u"scope", u"autosubmit", u"section"});
    item.label = row.taken({u"title"});
    item.favorite = takeFlag(row, u"favorite", item);
    item.tags = onePasswordTags(row.take({u"tags"}));
    // An archived entry is imported like any other and is marked only by this tag.
    if (takeFlag(row, u"archived", item))
        item.tags.push_back(QStringLiteral("Archived"));
    const QString notes = row.take({u"notes", u"notesplain"});
    // The notes are the comment for every kind but a note, where the branch below moves them into
    // the secret.
    item.comment = notes;

    switch (onePasswordKind(row)) {
    case OnePasswordKind::login:
        item.url = row.taken({u"url", u"website", u"urls"});
        item.otpAccount = row.take({u"username"});
        item.secret = ImportBuilder::login(item.otpAccount, row.take({u"password"}), item.url);
        item.otp = row.take({u"otpauth", u"one-time password"});
        item.otpColumn = QStringLiteral("OTPAuth");
        break;
    case OnePasswordKind::password:
        // A password has no address: any stays a note field, and names the
        // entry that has no title.
        item.url = row.peek({u"url", u"website", u"urls"});
        // A password entry has no account, so a username, if there is one, is kept as the secret's
        // name.
        item.secret = Secret_Password{.password = row.take({u"password"}),
                                      .name = optionalText(row, {u"username"}),
                                      .userData = {}};
        break;
    case OnePasswordKind::card:
        item.secret = Secret_Card{
            .number = row.taken(kCardNumber),
            .expiry = cardExpiryOf(row, item),
            .cvv = row.taken(kCardCode),
            .name = optionalText(row, {u"cardholder", u"cardholder name", u"name on card"}),
            .atmPin = optionalText(row, {u"pin"}),
            .userData = {}};
        break;
    case OnePasswordKind::bank:
        item.secret = Secret_Bank{.number = row.taken({u"account number"}),
                                  .routing = row.taken({u"routing number"}),
                                  .iban = optionalText(row, {u"iban"}),
                                  .swift = optionalText(row, {u"swift"}),
                                  .bic = optionalText(row, {u"bic"}),
                                  .userData = {}};
        break;
    case OnePasswordKind::identity:
        item.secret = onePasswordContact(row, item);
        break;
    case OnePasswordKind::passport:
        item.secret = onePasswordDocument(row, IdentityKind::passport, item);
        break;
    case OnePasswordKind::license:
        item.secret = onePasswordDocument(row, IdentityKind::driverLicense, item);
        break;
    case OnePasswordKind::ssn:
        item.secret = onePasswordDocument(row, IdentityKind::socialSecurity, item);
        break;
    case OnePasswordKind::note:
        // For a note the text is the secret itself; left in the comment as well, it would appear
        // twice.
        item.comment.clear();
        item.secret = Secret_Note{.text = notes, .userData = {}};
        break;
    }
    finish(row, item, builder);
}

// "name: value" lines, each a field of its own. Read no further than one
// past the most an entry may carry: the builder refuses it then.
void fieldLines(const QString &text, ImportItem &item) {
    qsizetype values = 0;
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        // Counts only values that were kept, so blank lines and names without a value do not use
        // up the limit.
        if (values > ImportBuilder::kMaxNoteFields)
            return;
        // Splitting at the line feed leaves the carriage return of a Windows line ending on the
        // line, and it would end up in the value.
        const QStringView clean = line.endsWith(u'\r') ? line.chopped(1) : line;
        const qsizetype colon = clean.indexOf(u':');
        // A name needs some text before the first colon. "PIN: 12" gives the name PIN and the
        // value " 12" with its space, and "a:b:c" gives a and "b:c". A line such as ": x" has no
        // name and is kept whole under "fields".
        const bool named = colon > 0 && !clean.left(colon).trimmed().isEmpty();
        const QStringView value = named ? clean.mid(colon + 1) : clean;
        // An empty value is no field (the builder drops it too).
        if (value.trimmed().isEmpty())
            continue;
        ++values;
        item.fields.emplace_back(named ? clean.left(colon).trimmed().toString()
                                       : QStringLiteral("fields"),
                                 value.toString());
    }
}

void bitwarden(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    item.label = row.taken({u"name"});
    const QString folder = row.taken({u"folder"});
    // Items have tags here rather than folders, so the folder's name goes in as a single tag,
    // uncut.
    if (!folder.isEmpty())
        item.tags.push_back(folder);
    item.favorite = takeFlag(row, u"favorite", item);
    const QString reprompt = row.taken({u"reprompt"});
    // "1" sets the lowest bit of the flags, "0" and an empty cell leave it clear, and anything
    // else is kept as a note field.
    if (reprompt == u"1")
        item.flags |= 1;
    else if (!reprompt.isEmpty() && reprompt != u"0")
        item.fields.emplace_back(QStringLiteral("reprompt"), reprompt);
    fieldLines(row.take({u"fields"}), item);

    const QString type = row.taken({u"type"});
    const QString kind = type.toLower();
    // A row without a type is treated as a login.
    if (kind == u"login" || kind.isEmpty()) {
        QString uris = row.taken({u"login_uri"});
        // Several addresses come comma-separated; the first is the login's.
        const qsizetype comma = uris.indexOf(QLatin1Char(','));
        // "a, b, c" gives the address a and one field login_uri holding "b, c". The field has to
        // be added before uris is cut down to the first address, as it is read from the full text.
        if (comma >= 0) {
            item.fields.emplace_back(QStringLiteral("login_uri"), uris.mid(comma + 1).trimmed());
            uris = uris.left(comma).trimmed();
        }
        item.url = uris;
        item.otpAccount = row.take({u"login_username"});
        item.secret = ImportBuilder::login(item.otpAccount, row.take({u"login_password"}), uris);
        item.otp = row.take({u"login_totp"});
        item.otpColumn = QStringLiteral("login_totp");
        item.comment = row.take({u"notes"});
    } else if (kind == u"note") {
        // The notes are read inside the branches, not before them: for a login they are the
        // comment, for a note the secret's text, and for an unknown kind they are still in the row
        // when its columns are listed.
        item.secret = Secret_Note{.text = row.take({u"notes"}), .userData = {}};
    } else {
        // A kind of entry the CSV does not describe: its columns, kept as text.
        QStringList lines;
        // The type was already taken from the row, so it has to be written by hand. A row of type
        // "card" starts with the line "type: card", followed by one line for each column left.
        if (!type.isEmpty())
            lines.push_back(QStringLiteral("type: ") + type);
        for (const auto &[name, value] : row.rest())
            lines.push_back(name + QStringLiteral(": ") + value);
        item.secret = Secret_Note{.text = lines.join(QLatin1Char('\n')), .userData = {}};
    }
    finish(row, item, builder);
}

} // namespace

QString CsvImports::programName(ImportFormat format) {
    // There is no default case, so a compiler can warn when a new format is not handled. The
    // return at the end serves values outside the enumeration.
    switch (format) {
    case ImportFormat::onePasswordCsv:
        return QStringLiteral("1Password");
    case ImportFormat::dashlaneZip:
        return QStringLiteral("Dashlane");
    case ImportFormat::bitwardenCsv:
        return QStringLiteral("Bitwarden");
    case ImportFormat::chromeCsv:
        return QStringLiteral("Chrome passwords");
    case ImportFormat::firefoxCsv:
        return QStringLiteral("Firefox passwords");
    case ImportFormat::macosCsv:
        return QStringLiteral("macOS/Safari passwords");
    }
    return {};
}

// Judges by the header alone, without looking at rows. The tests do not exclude one another: a
// header with name, title, url, username and password fits both Chrome and macOS, so a true answer
// does not by itself settle the format.
bool CsvImports::knows(ImportFormat format, const QStringList &header) {
    switch (format) {
    case ImportFormat::chromeCsv:
        return ImportRow::hasColumns(header, {u"name", u"url", u"username", u"password"});
    case ImportFormat::firefoxCsv:
        // Address, username and password are also in the Chrome and macOS exports, so at least one
        // of the columns listed here must be present as well.
        return ImportRow::hasColumns(header, {u"url", u"username", u"password"}) &&
               ImportRow::hasColumn(header,
                                    {u"httprealm", u"formactionorigin", u"guid", u"timecreated",
                                     u"timelastused", u"timepasswordchanged"});
    case ImportFormat::macosCsv:
        return ImportRow::hasColumns(header, {u"title", u"url", u"username", u"password"});
    case ImportFormat::onePasswordCsv: {
        // The Mac app writes the columns the person picked, the Windows app
        // those of the kind exported, with its bookkeeping; the title is
        // always among them.
        constexpr auto naming = ImportRow::Naming::onePassword7;
        // A title alone would fit too many tables, so one more column of the known layouts is
        // required.
        return ImportRow::hasColumn(header, {u"title"}, naming) &&
               ImportRow::hasColumn(header, kOnePasswordColumns, naming);
    }
    case ImportFormat::bitwardenCsv:
        return ImportRow::hasColumns(
            header, {u"type", u"name", u"login_uri", u"login_username", u"login_password"});
    case ImportFormat::dashlaneZip:
        // No CSV header is ever matched to this format, and map() adds nothing for its rows.
        return false;
    }
    return false;
}

CsvReader::Options CsvImports::readerOptions(ImportFormat format) {
    // The 1Password Mac app escapes the quotes inside its list cells (Tags)
    // with a backslash.
    return CsvReader::Options{.backslashEscapes = format == ImportFormat::onePasswordCsv};
}

void CsvImports::map(ImportFormat format, const CsvTable &table, ImportBuilder &builder) {
    // Built once and shared by the rows. The naming has to be the one knows() uses for the same
    // format; otherwise a header could be accepted there and its columns not be found by the
    // mapper.
    const ImportRow::Columns columns(table.header, format == ImportFormat::onePasswordCsv
                                                       ? ImportRow::Naming::onePassword7
                                                       : ImportRow::Naming::plain);
    for (const CsvRow &csvRow : table.rows) {
        // A new ImportRow for each line, so what was taken from one row has no effect on the next.
        ImportRow row(columns, csvRow);
        switch (format) {
        case ImportFormat::chromeCsv:
            chrome(row, builder);
            break;
        case ImportFormat::firefoxCsv:
            firefox(row, builder);
            break;
        case ImportFormat::macosCsv:
            macos(row, builder);
            break;
        case ImportFormat::onePasswordCsv:
            onePassword(row, builder);
            break;
        case ImportFormat::bitwardenCsv:
            bitwarden(row, builder);
            break;
        case ImportFormat::dashlaneZip:
            break;
        }
    }
}

} // namespace tvmcore
