#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>
#include <string_view>

// Non-template helpers of the value codec, kept out of the templates so that
// every type's .cpp does not compile them again.
namespace tvm::detail {

constexpr size_t combineHash(size_t seed, size_t value) {
    return seed ^ (value + size_t(0x9e3779b97f4a7c15ull) + (seed << 6) + (seed >> 2));
}

size_t hashOfInteger(uint64_t value);
// Equal doubles (every NaN counts as equal to every NaN, 0.0 to -0.0) hash alike.
size_t hashOfDouble(double value);
size_t hashOfName(std::string_view name);

// Shortest decimal that reads back; a whole number ends in ".0".
void appendDouble(QString &out, double value);
// Canonical form: 36 lower-case characters with hyphens.
void appendUuid(QString &out, const QUuid &value);
QString latin1(std::string_view text);

// "Instance of 'Summary'": a plain record has no text form of its own.
QString recordText(std::string_view typeName);
// "Secret.note" from the variant struct's name "Secret_Note".
QString variantTextPrefix(std::string_view typeName);
// The variant's own name, as the text form spells it ("note" of Secret_Note).
QString variantKind(std::string_view typeName);

[[noreturn]] void throwUnknownTag();
[[noreturn]] void throwEnumRange(std::string_view enumName, int32_t index);

} // namespace tvm::detail
