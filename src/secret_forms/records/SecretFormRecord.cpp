/*
 * Reads the fields shared by the record types by visiting whichever alternative the variant holds.
 * An alternative added to the variant must have these same members, or the visits stop compiling.
 */
#include "secret_forms/records/SecretFormRecord.h"

SecretType SecretFormRecord::type() const {
    return std::visit([](const auto &record) { return record.type; }, _value);
}

const Summary &SecretFormRecord::folder() const {
    // The return type is spelled out because a deduced one would drop the reference and yield a
    // copy.
    return std::visit([](const auto &record) -> const Summary & { return record.folder; }, _value);
}

const QString &SecretFormRecord::name() const {
    return std::visit([](const auto &record) -> const QString & { return record.name; }, _value);
}

const std::vector<QString> &SecretFormRecord::tags() const {
    return std::visit(
        [](const auto &record) -> const std::vector<QString> & { return record.tags; }, _value);
}

uint32_t SecretFormRecord::flags() const {
    return std::visit([](const auto &record) { return record.flags; }, _value);
}

const UserData &SecretFormRecord::userData() const {
    return std::visit([](const auto &record) -> const UserData & { return record.userData; },
                      _value);
}
