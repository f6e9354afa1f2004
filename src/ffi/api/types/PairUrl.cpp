#include "ffi/api/types/PairUrl.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(PairUrl_ShareUrl, field0)
TVM_VARIANT(PairUrl_ServerOriginUrl, field0)

TVM_DETAIL_DESCRIBE(PairUrl_WithLogin, url, userName, password)
bool operator==(const PairUrl_WithLogin &a, const PairUrl_WithLogin &b) {
    return tvm::detail::fieldsEqual(a, b);
}
size_t qHash(const PairUrl_WithLogin &value, size_t seed) {
    return tvm::detail::variantHash(value, seed);
}
// The text form reaches logs and error reports: the server's password never
// does.
QString textOf(const PairUrl_WithLogin &value) {
    PairUrl_WithLogin shown = value;
    shown.password = QStringLiteral("<redacted>");
    return tvm::detail::variantText(shown);
}

TVM_UNION(PairUrl)
