#pragma once

#include "model/OrderedJson.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// One line of the application log: a JSON object with "level", "target",
// "timestamp" and "fields". A line of any other shape is kept as its raw
// text and shows at the information level, so that one odd line hides
// nothing else.
struct LogRecord {
    QString level;
    QString target;
    QString timestamp;
    OrderedJson fields = OrderedJson::object();
    // The line as written, when it was not a log object.
    QString raw;
    bool isRaw = false;

    // The record of one line (without its line break), which must be UTF-8.
    static LogRecord fromLine(QByteArrayView line);

    // The "message" member of the fields, when it is there.
    std::optional<QString> message() const;
    // Whether the fields hold any member besides "message".
    bool hasCustomFields() const;
    // The members besides "message" in their order in the line, as
    // "name=value" joined by ", ".
    QString fieldsAsString() const;

    // A JSON value as the details show it: a text as itself, other values
    // as compact JSON.
    static QString valueText(const OrderedJson &value);
};
