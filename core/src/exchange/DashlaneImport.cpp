#include "exchange/DashlaneImport.h"

#include "exchange/ImportBuilder.h"
#include "exchange/ImportRow.h"

#include <QDate>
#include <QTimeZone>

namespace tvmcore {
namespace {

void finishDashlaneItem(ImportRow &row, ImportItem &item, ImportBuilder &builder) {
    for (auto &field : row.rest())
        item.fields.push_back(std::move(field));
    item.line = row.line();
    builder.add(std::move(item));
}

void category(ImportRow &row, ImportItem &item) {
    const QString tag = row.taken({u"category"});
    if (!tag.isEmpty())
        item.tags.push_back(tag);
}

// An optional text of the record, from the first column that holds one.
std::optional<QString> optionalOf(ImportRow &row, std::initializer_list<QStringView> names) {
    const QString value = row.taken(names);
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

void credential(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    item.label = row.taken({u"title"});
    item.url = row.taken({u"url"});
    item.otpAccount = row.take({u"username"});
    item.secret = ImportBuilder::login(item.otpAccount, row.take({u"password"}), item.url);
    for (QStringView name : {u"username2", u"username3"}) {
        const QString other = row.take({name});
        if (!other.trimmed().isEmpty())
            item.fields.emplace_back(name.toString(), other);
    }
    item.comment = row.take({u"note"});
    category(row, item);
    item.otp = row.take({u"otpurl"});
    item.otpColumn = QStringLiteral("otpUrl");
    if (item.otp.trimmed().isEmpty()) {
        item.otp = row.take({u"otpsecret"});
        item.otpColumn = QStringLiteral("otpSecret");
    }
    finishDashlaneItem(row, item, builder);
}

void secureNote(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    item.label = row.taken({u"title"});
    item.secret = Secret_Note{.text = row.take({u"note"}), .userData = {}};
    category(row, item);
    finishDashlaneItem(row, item, builder);
}

// The first of the card's month of expiry, from month and year columns.
std::optional<QString> expiryOf(ImportRow &row, ImportItem &item) {
    const QString month = row.taken({u"expiration_month"});
    const QString year = row.taken({u"expiration_year"});
    if (month.isEmpty() && year.isEmpty())
        return std::nullopt;
    bool monthOk = false;
    bool yearOk = false;
    const int m = month.toInt(&monthOk);
    int y = year.toInt(&yearOk);
    if (yearOk && year.size() == 2)
        y += 2000;
    const QDate first(y, monthOk ? m : 0, 1);
    if (!monthOk || !yearOk || !first.isValid()) {
        if (!month.isEmpty())
            item.fields.emplace_back(QStringLiteral("expiration_month"), month);
        if (!year.isEmpty())
            item.fields.emplace_back(QStringLiteral("expiration_year"), year);
        return std::nullopt;
    }
    return ImportBuilder::timeText(QDateTime(first, QTime(0, 0), Qt::UTC));
}

// Every column that holds something, as "column: value" lines.
QString linesOf(ImportRow &row) {
    QStringList lines;
    for (const auto &[name, value] : row.rest())
        lines.push_back(name + QStringLiteral(": ") + value);
    return lines.join(QLatin1Char('\n'));
}

void payment(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    const QString type = row.taken({u"type"});
    const QString kind = type.toLower();
    item.label = row.taken({u"name", u"account_name", u"title"});
    if (kind == u"payment_card" || kind == u"credit_card" || kind == u"card") {
        item.secret =
            Secret_Card{.number = row.taken({u"cc_number", u"card_number", u"number"}),
                        .expiry = expiryOf(row, item),
                        .cvv = row.taken({u"code", u"cvv", u"security_code"}),
                        .name = optionalOf(row, {u"owner", u"account_holder", u"cardholder_name"}),
                        .atmPin = optionalOf(row, {u"pin"}),
                        .userData = {}};
        item.comment = row.take({u"note"});
    } else if (kind == u"bank" || kind == u"bank_account") {
        item.secret = Secret_Bank{.number = row.taken({u"account_number", u"number"}),
                                  .routing = row.taken({u"routing_number", u"routing"}),
                                  .iban = optionalOf(row, {u"iban"}),
                                  .swift = optionalOf(row, {u"swift"}),
                                  .bic = optionalOf(row, {u"bic"}),
                                  .userData = {}};
        item.comment = row.take({u"note"});
    } else {
        const QString lines = linesOf(row);
        item.secret = Secret_Note{
            .text = type.isEmpty() ? lines : QStringLiteral("type: ") + type + u'\n' + lines,
            .userData = {}};
    }
    finishDashlaneItem(row, item, builder);
}

std::optional<IdentityKind> identityKindOf(const QString &type) {
    const QString kind = type.trimmed().toLower();
    if (kind == u"passport")
        return IdentityKind::passport;
    if (kind == u"card" || kind == u"id_card" || kind == u"identity_card")
        return IdentityKind::idCard;
    if (kind == u"license" || kind == u"driver_license" || kind == u"driving_licence" ||
        kind == u"driver_licence")
        return IdentityKind::driverLicense;
    if (kind == u"social_security" || kind == u"social_security_number")
        return IdentityKind::socialSecurity;
    if (kind == u"tax_number" || kind == u"tax")
        return IdentityKind::taxNumber;
    return std::nullopt;
}

QString identityName(IdentityKind kind) {
    switch (kind) {
    case IdentityKind::passport:
        return QStringLiteral("Passport");
    case IdentityKind::idCard:
        return QStringLiteral("ID card");
    case IdentityKind::driverLicense:
        return QStringLiteral("Driver licence");
    case IdentityKind::socialSecurity:
        return QStringLiteral("Social security number");
    case IdentityKind::taxNumber:
        return QStringLiteral("Tax number");
    default:
        return QStringLiteral("Identity");
    }
}

void identity(ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    const QString type = row.taken({u"type"});
    const std::optional<IdentityKind> kind = identityKindOf(type);
    item.label = row.taken({u"name", u"title"});
    if (kind) {
        if (item.label.isEmpty())
            item.label = identityName(*kind);
        item.secret = Secret_Identity{
            .idKind = *kind,
            .number = row.taken({u"number"}),
            .issuePlace =
                optionalOf(row, {u"place_of_issue", u"issue_place", u"state", u"country"}),
            .issueDate = ImportBuilder::dayOf(row, {u"issue_date", u"delivery_date"}, item),
            .expiryDate = ImportBuilder::dayOf(row, {u"expiration_date", u"expiry_date"}, item),
            .userData = {}};
        item.comment = row.take({u"note"});
    } else {
        const QString lines = linesOf(row);
        item.secret = Secret_Note{
            .text = type.isEmpty() ? lines : QStringLiteral("type: ") + type + u'\n' + lines,
            .userData = {}};
    }
    finishDashlaneItem(row, item, builder);
}

void other(const QString &fileName, ImportRow &row, ImportBuilder &builder) {
    ImportItem item;
    item.label = row.taken({u"title", u"name"});
    if (item.label.isEmpty())
        item.label = fileName.chopped(4); // without ".csv"
    item.secret = Secret_Note{.text = linesOf(row), .userData = {}};
    builder.add(std::move(item));
}

} // namespace

bool DashlaneImport::knows(const QString &fileName, const QStringList &header) {
    if (fileName == u"credentials.csv")
        return ImportRow::hasColumn(header, {u"title", u"username", u"password", u"url", u"note",
                                             u"category", u"otpsecret", u"otpurl", u"username2",
                                             u"username3"});
    if (fileName == u"securenotes.csv")
        return ImportRow::hasColumn(header, {u"title", u"note", u"category"});
    if (fileName == u"payments.csv" || fileName == u"ids.csv")
        return ImportRow::hasColumn(header, {u"type"});
    return true;
}

void DashlaneImport::map(const QString &fileName, const CsvTable &table, ImportBuilder &builder) {
    const ImportRow::Columns columns(table.header);
    for (const CsvRow &csvRow : table.rows) {
        ImportRow row(columns, csvRow);
        if (fileName == u"credentials.csv")
            credential(row, builder);
        else if (fileName == u"securenotes.csv")
            secureNote(row, builder);
        else if (fileName == u"payments.csv")
            payment(row, builder);
        else if (fileName == u"ids.csv")
            identity(row, builder);
        else
            other(fileName, row, builder);
    }
}

} // namespace tvmcore
