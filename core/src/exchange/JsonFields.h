#pragma once

#include "ffi/api/types/Enumeration.h"
#include "ffi/api/types/Summary.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <string_view>

namespace tvmcore {

// Reads the fields of a JSON document the core wrote itself (a folder
// file's header, a backup's manifest). Anything out of shape throws an
// ExchangeError carrying the one sentence the document's reader gives.
class JsonFields {
public:
    explicit JsonFields(QString damaged) : _damaged(std::move(damaged)) {}

    [[noreturn]] void damaged() const;

    // Whole numbers only, within 64 bits (JSON numbers above 2^53 travel as text).
    uint64_t unsignedOf(const QJsonValue &value) const;
    QString textOf(const QJsonObject &json, const char *key) const;
    Summary summaryOf(const QJsonValue &value) const;

    template <typename E> E enumNamed(const QJsonValue &value) const;

private:
    bool matchesName(const QJsonValue &value, std::string_view name) const;

    QString _damaged;
};

template <typename E> E JsonFields::enumNamed(const QJsonValue &value) const {
    for (const E candidate : tvm::enumValues<E>())
        if (matchesName(value, tvm::enumName(candidate)))
            return candidate;
    damaged();
}

} // namespace tvmcore
