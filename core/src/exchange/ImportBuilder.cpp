#include "exchange/ImportBuilder.h"

#include "algorithms/Base32.h"
#include "algorithms/CoreAlgorithmError.h"
#include "algorithms/OtpAuthUri.h"
#include "corelib_abi.h"
#include "exchange/ExchangeError.h"
#include "exchange/ImportRow.h"
#include "secrets/SecretContent.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace tvmcore {
namespace {

QString hostOf(const QString &url) {
    if (url.isEmpty())
        return {};
    const QUrl parsed = QUrl::fromUserInput(url);
    return parsed.isValid() ? parsed.host() : QString();
}

} // namespace

ImportBuilder::ImportBuilder() : _now(timeText(QDateTime::currentDateTimeUtc())) {}

// Simple case folding, as the tag editor compares a typed tag with the
// account's (Qt::CaseInsensitive): "Über" and "über" are one tag.
void ImportBuilder::knowTags(const std::vector<QString> &tags) {
    for (const QString &tag : tags) {
        const QString folded = tag.toCaseFolded();
        if (!_tags.contains(folded))
            _tags.insert(folded, tag);
    }
}

std::vector<QString> ImportBuilder::spelled(const std::vector<QString> &tags) {
    std::vector<QString> out;
    out.reserve(tags.size());
    for (const QString &tag : tags) {
        const QString folded = tag.toCaseFolded();
        auto known = _tags.constFind(folded);
        if (known == _tags.constEnd())
            known = _tags.insert(folded, tag);
        if (std::find(out.begin(), out.end(), *known) == out.end())
            out.push_back(*known);
    }
    return out;
}

QString ImportBuilder::timeText(const QDateTime &time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QString ImportBuilder::dayText(const QString &text) {
    // Year, month and day, the month and the day with or without a leading
    // zero ("2022-1-30"), then nothing or a time.
    static const QRegularExpression date(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:$|[T ])"));
    const QRegularExpressionMatch match = date.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt());
    if (!day.isValid())
        return {};
    return timeText(QDateTime(day, QTime(0, 0), Qt::UTC));
}

Secret ImportBuilder::login(const QString &account, const QString &password, const QString &url) {
    return Secret_Account{.account = account,
                          .password = password,
                          .url = url.isEmpty() ? std::nullopt : std::optional(url),
                          .userData = {}};
}

SecretRow ImportBuilder::noteField(const QString &name, const QString &value) const {
    return SecretRow{.id = std::nullopt,
                     .meta = SecretMeta{.kind = SecretType::note,
                                        .flags = 0,
                                        .label = name,
                                        .lastUpdated = _now,
                                        .tags = {},
                                        .favorite = false},
                     .secret = Secret(Secret_Note{.text = value.trimmed(), .userData = {}})};
}

std::optional<Secret_Totp> ImportBuilder::totpOf(const ImportItem &item,
                                                 const QString &label) const {
    const QString value = item.otp.trimmed();
    if (value.startsWith(QStringLiteral("otpauth:"), Qt::CaseInsensitive)) {
        try {
            const OtpAuthUri::Parameters p = OtpAuthUri::parse(value);
            return Secret_Totp{.digits = p.digits,
                               .step = p.period,
                               .issuer = p.issuer,
                               .accountName = p.accountName,
                               .url = p.uri,
                               .secretBase32 = p.secretBase32,
                               .userData = {}};
        } catch (const CoreAlgorithmError &) {
            return std::nullopt;
        }
    }
    QString bare = value;
    bare.remove(QLatin1Char(' '));
    const std::optional<QByteArray> key = Base32::decode(bare);
    if (!key || key->isEmpty())
        return std::nullopt;
    // A bare key is kept with the address it stands for, so that it shows its
    // code and exports like a key that came with one.
    constexpr quint64 digits = 6;
    constexpr quint64 period = 30;
    const QString key32 = Base32::normalised(bare);
    return Secret_Totp{.digits = digits,
                       .step = period,
                       .issuer = label,
                       .accountName = item.otpAccount,
                       .url = OtpAuthUri::build(label, item.otpAccount, key32, digits, period),
                       .secretBase32 = key32,
                       .userData = {}};
}

int64_t ImportBuilder::costOf(const ImportItem &item) {
    int64_t chars = item.label.size() + item.url.size() + item.comment.size() + item.otp.size() +
                    item.lastUpdated.size();
    for (const QString &tag : item.tags)
        chars += tag.size();
    int64_t cost = kSecretCost;
    for (const auto &[name, value] : item.fields) {
        chars += name.size() + value.size();
        cost += kNoteFieldCost;
    }
    // The secret's own texts are counted with the input they came from.
    return cost + 2 * chars;
}

void ImportBuilder::add(ImportItem item) {
    qsizetype noteFields = 0;
    for (const auto &[name, value] : item.fields)
        if (!value.trimmed().isEmpty())
            ++noteFields;
    if (noteFields > kMaxNoteFields)
        throw ExchangeError(
            item.line > 0 ? QStringLiteral(CORELIB_IMPORT_TOO_MANY_VALUES).arg(item.line)
                          : QStringLiteral("An entry of the file holds more than 100 values that "
                                           "fit no field; the file cannot be imported."));
    _spent += costOf(item);
    if (_spent > _budget)
        throw ExchangeError(QStringLiteral(CORELIB_IMPORT_TOO_MUCH_MEMORY));

    QString label = item.label.trimmed();
    if (label.isEmpty())
        label = hostOf(item.url.trimmed());
    if (label.isEmpty())
        label = QStringLiteral("Untitled");
    const QString updated = item.lastUpdated.isEmpty() ? _now : item.lastUpdated;
    const std::vector<QString> tags = spelled(item.tags);

    std::optional<Secret_Totp> totp;
    if (!item.otp.trimmed().isEmpty()) {
        totp = totpOf(item, label);
        if (!totp)
            item.fields.emplace_back(item.otpColumn, item.otp);
    }

    UserData userData;
    for (const auto &[name, value] : item.fields)
        if (!value.trimmed().isEmpty())
            userData.fields.push_back(noteField(name, value));
    if (!item.comment.trimmed().isEmpty())
        userData.comment = item.comment;
    Secret secret = item.secret.withUserData(std::move(userData));
    SecretMeta meta{.kind = SecretContent::typeOf(secret),
                    .flags = item.flags,
                    .label = label,
                    .lastUpdated = updated,
                    .tags = tags,
                    .favorite = item.favorite};
    _secrets.push_back({.meta = std::move(meta), .secret = std::move(secret)});

    if (totp)
        _secrets.push_back({.meta = SecretMeta{.kind = SecretType::totp,
                                               .flags = item.flags,
                                               .label = label,
                                               .lastUpdated = updated,
                                               .tags = tags,
                                               .favorite = false},
                            .secret = Secret(std::move(*totp))});
}

std::optional<QString>
ImportBuilder::dayOf(ImportRow &row, std::initializer_list<QStringView> names, ImportItem &item) {
    const QString value = row.taken(names);
    if (value.isEmpty())
        return std::nullopt;
    const QString day = dayText(value);
    if (day.isEmpty()) {
        item.fields.emplace_back(names.begin()->toString(), value);
        return std::nullopt;
    }
    return day;
}

} // namespace tvmcore
