#include "exchange/CsvImports.h"

#include "exchange/ImportBuilder.h"
#include "exchange/ImportRow.h"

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
    if (value.isEmpty() || value == u"false" || value == u"0" || value == u"no" || value == u"n")
        return false;
    return std::nullopt;
}

// A flag column: true or false, or kept as a note field when it is neither.
bool takeFlag(ImportRow &row, QStringView name, ImportItem &item) {
    const QString value = row.take({name});
    const std::optional<bool> flag = flagOf(value);
    if (!flag) {
        item.fields.emplace_back(name.toString(), value);
        return false;
    }
    return *flag;
}

Secret login(ImportRow &row, Names username, Names password, const QString &url) {
    const QString account = row.take(username);
    return ImportBuilder::login(account, row.take(password), url);
}

void finish(ImportRow &row, ImportItem &item, ImportBuilder &builder) {
    for (auto &field : row.rest())
        item.fields.push_back(std::move(field));
    item.line = row.line();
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
    ImportItem item;
    item.url = row.taken({u"url"});
    item.secret = login(row, {u"username"}, {u"password"}, item.url);
    row.ignore({u"guid", u"timecreated", u"timelastused"});
    const QString changed = row.taken({u"timepasswordchanged"});
    bool isNumber = false;
    const qint64 ms = changed.toLongLong(&isNumber);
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
    item.otpAccount = row.take({u"username"});
    item.secret = ImportBuilder::login(item.otpAccount, row.take({u"password"}), item.url);
    item.comment = row.take({u"notes"});
    item.otp = row.take({u"otpauth"});
    item.otpColumn = QStringLiteral("OTPAuth");
    finish(row, item, builder);
}

void onePassword(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    item.label = row.taken({u"title"});
    item.url = row.taken({u"url", u"website"});
    item.otpAccount = row.take({u"username"});
    item.secret = ImportBuilder::login(item.otpAccount, row.take({u"password"}), item.url);
    item.otp = row.take({u"otpauth"});
    item.otpColumn = QStringLiteral("OTPAuth");
    item.favorite = takeFlag(row, u"favorite", item);
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString &tag : row.take({u"tags"}).split(separators, Qt::SkipEmptyParts))
        if (!tag.trimmed().isEmpty())
            item.tags.push_back(tag.trimmed());
    if (takeFlag(row, u"archived", item))
        item.tags.push_back(QStringLiteral("Archived"));
    item.comment = row.take({u"notes"});
    finish(row, item, builder);
}

// "name: value" lines, each a field of its own. Read no further than one
// past the most an entry may carry: the builder refuses it then.
void fieldLines(const QString &text, ImportItem &item) {
    qsizetype values = 0;
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        if (values > ImportBuilder::kMaxNoteFields)
            return;
        const QStringView clean = line.endsWith(u'\r') ? line.chopped(1) : line;
        const qsizetype colon = clean.indexOf(u':');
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
    if (!folder.isEmpty())
        item.tags.push_back(folder);
    item.favorite = takeFlag(row, u"favorite", item);
    const QString reprompt = row.taken({u"reprompt"});
    if (reprompt == u"1")
        item.flags |= 1;
    else if (!reprompt.isEmpty() && reprompt != u"0")
        item.fields.emplace_back(QStringLiteral("reprompt"), reprompt);
    fieldLines(row.take({u"fields"}), item);

    const QString type = row.taken({u"type"});
    const QString kind = type.toLower();
    if (kind == u"login" || kind.isEmpty()) {
        QString uris = row.taken({u"login_uri"});
        // Several addresses come comma-separated; the first is the login's.
        const qsizetype comma = uris.indexOf(QLatin1Char(','));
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
        item.secret = Secret_Note{.text = row.take({u"notes"}), .userData = {}};
    } else {
        // A kind of entry the CSV does not describe: its columns, kept as text.
        QStringList lines;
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

bool CsvImports::knows(ImportFormat format, const QStringList &header) {
    switch (format) {
    case ImportFormat::chromeCsv:
        return ImportRow::hasColumn(header, {u"name", u"url", u"username", u"password", u"note"});
    case ImportFormat::firefoxCsv:
        return ImportRow::hasColumn(header, {u"url", u"username", u"password", u"httprealm",
                                             u"formactionorigin", u"guid", u"timecreated",
                                             u"timelastused", u"timepasswordchanged"});
    case ImportFormat::macosCsv:
        return ImportRow::hasColumn(
            header, {u"title", u"url", u"username", u"password", u"notes", u"otpauth"});
    case ImportFormat::onePasswordCsv:
        return ImportRow::hasColumn(header,
                                    {u"title", u"url", u"website", u"username", u"password",
                                     u"otpauth", u"favorite", u"archived", u"tags", u"notes"});
    case ImportFormat::bitwardenCsv:
        return ImportRow::hasColumn(header, {u"folder", u"favorite", u"type", u"name", u"notes",
                                             u"fields", u"reprompt", u"login_uri",
                                             u"login_username", u"login_password", u"login_totp"});
    case ImportFormat::dashlaneZip:
        return false;
    }
    return false;
}

void CsvImports::map(ImportFormat format, const CsvTable &table, ImportBuilder &builder) {
    for (const CsvRow &csvRow : table.rows) {
        ImportRow row(table.header, csvRow);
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
