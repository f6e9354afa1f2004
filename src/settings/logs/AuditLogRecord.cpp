/*
 * Turns the lines of the audit log into records and picks the detail text for each. Every line
 * yields exactly one record, so the count and order of the input are kept and unreadable lines
 * stay visible as raw text. The time is only checked to be a string here; its format matters first
 * when the list model formats it.
 */
#include "settings/logs/AuditLogRecord.h"

#include "l10n/AppLocalizations.h"

AuditLogRecord AuditLogRecord::fromLine(const QString &line) {
    const std::optional<OrderedJson> parsed = OrderedJson::parse(line.toUtf8());
    if (parsed && parsed->isObject()) {
        const OrderedJson time = parsed->value(QStringLiteral("time"));
        const OrderedJson type = parsed->value(QStringLiteral("type"));
        const OrderedJson data = parsed->value(QStringLiteral("data"));
        // All three members must fit, or the whole line stays raw:
        // {"time":"t","type":"x","data":5} is raw because 5 is neither null nor an object.
        if (time.type() == OrderedJson::Type::String && type.type() == OrderedJson::Type::String &&
            (data.isNull() || data.isObject())) {
            AuditLogRecord record;
            record.time = time.toString();
            record.type = type.toString();
            if (data.isObject())
                record.data = data;
            return record;
        }
    }
    AuditLogRecord raw;
    raw.raw = line;
    raw.isRaw = true;
    return raw;
}

std::optional<QString> AuditLogRecord::dataAsString(const AppLocalizations &texts) const {
    if (!data)
        return std::nullopt;
    const OrderedJson folder = data->value(QStringLiteral("vault"));
    if (folder.type() == OrderedJson::Type::String)
        return texts.auditLogDataFolder(folder.toString());
    const OrderedJson secret = data->value(QStringLiteral("secret"));
    // Both leading elements must be strings; elements after the second are ignored, and a shorter
    // array gives no details.
    if (secret.isArray() && secret.size() >= 2 &&
        secret.at(0).type() == OrderedJson::Type::String &&
        secret.at(1).type() == OrderedJson::Type::String)
        return texts.auditLogDataSecret(secret.at(0).toString(), secret.at(1).toString());
    return std::nullopt;
}

std::vector<AuditLogRecord> convertAuditLogs(const std::vector<QString> &lines) {
    std::vector<AuditLogRecord> records;
    records.reserve(lines.size());
    for (const QString &line : lines)
        records.push_back(AuditLogRecord::fromLine(line));
    return records;
}
