#pragma once

#include "model/OrderedJson.h"

#include <QString>

#include <optional>
#include <vector>

class AppLocalizations;

// One audit event as the core library answers it: a JSON object with "time",
// "type" and an optional "data" object. A line that does not read so is
// kept as its raw text.
struct AuditLogRecord {
    QString time;
    QString type;
    std::optional<OrderedJson> data;
    // The line as answered, when it was not an audit event.
    QString raw;
    bool isRaw = false;

    static AuditLogRecord fromLine(const QString &line);
    // The details under the type: the folder ("vault"), else the folder and
    // secret ("secret": [folder, secret]); none for any other data.
    std::optional<QString> dataAsString(const AppLocalizations &texts) const;
};

// The lines in the order answered, neither sorted nor limited.
std::vector<AuditLogRecord> convertAuditLogs(const std::vector<QString> &lines);
