/*
 * Holds the parts of hashing, text forms and error raising that do not depend on a template
 * parameter. The templates call these functions with a plain value or with the struct's name as
 * text, and variantKind is derived from variantTextPrefix so that JSON and text spell a variant
 * alike.
 */
#include "ffi/codec/ValueSupport.h"

#include "ffi/codec/WireError.h"

#include <QHashFunctions>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace tvm::detail {

size_t hashOfInteger(uint64_t value) {
    return qHash(value, 0);
}

// Hashes the bit pattern, once the values that compare equal with different bits are out of the
// way: NaN has many patterns, and 0.0 and -0.0 differ in the sign bit.
size_t hashOfDouble(double value) {
    if (std::isnan(value))
        return 0x7ff8u;
    if (value == 0.0)
        return 0;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return qHash(bits, 0);
}

size_t hashOfName(std::string_view name) {
    return qHash(QByteArrayView(name.data(), qsizetype(name.size())), 0);
}

void appendDouble(QString &out, double value) {
    // NaN and the infinities must leave before to_chars, whose "nan" and "inf" hold neither '.'
    // nor 'e' and would get ".0" appended.
    if (std::isnan(value)) {
        out += QLatin1String("NaN");
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? QLatin1String("Infinity") : QLatin1String("-Infinity");
        return;
    }
    // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
    // room and its error code is not examined.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    out += QLatin1String(text.data(), qsizetype(text.size()));
    // 3 comes out as "3" and becomes "3.0"; 0.5 and 1e+22 already show that they are doubles and
    // stay as they are.
    if (text.find_first_of(".e") == std::string_view::npos)
        out += QLatin1String(".0");
}

void appendUuid(QString &out, const QUuid &value) {
    out += QString::fromLatin1(value.toByteArray(QUuid::WithoutBraces));
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString recordText(std::string_view typeName) {
    return QLatin1String("Instance of '") + latin1(typeName) + QLatin1Char('\'');
}

QString variantTextPrefix(std::string_view typeName) {
    // Union names have no underscore; a variant's name may end in one
    // ("TypeParameter_Extension_" prints "TypeParameter.extension_").
    const size_t underscore = typeName.find('_');
    if (underscore == std::string_view::npos)
        return latin1(typeName);
    QString variant = latin1(typeName.substr(underscore + 1));
    // A name that ends at its first underscore leaves nothing to lower, and index 0 of an empty
    // string must not be touched.
    if (!variant.isEmpty())
        variant[0] = variant[0].toLower();
    return latin1(typeName.substr(0, underscore)) + QLatin1Char('.') + variant;
}

// "Secret_Note" becomes "Secret.note", whose dot is at 6, so mid(7) gives "note". Without a dot
// indexOf gives -1 and mid(0) keeps the whole name.
QString variantKind(std::string_view typeName) {
    const QString prefix = variantTextPrefix(typeName);
    return prefix.mid(prefix.indexOf(QLatin1Char('.')) + 1);
}

// The message is empty, so handlers have to look at the kind.
void throwUnknownTag() {
    throw WireError(WireError::Kind::UnknownTag, std::string());
}

void throwEnumRange(std::string_view enumName, int32_t index) {
    throw WireError(WireError::Kind::EnumRange, "index " + std::to_string(index) +
                                                    " is out of range for " +
                                                    std::string(enumName));
}

} // namespace tvm::detail
