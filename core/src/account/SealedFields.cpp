#include "account/SealedFields.h"

namespace tvmcore {

QByteArray SealedFields::binding(const SealedField &field, const QString &firstId,
                                 const QString &secondId) {
    QByteArray ad = QByteArrayLiteral("tvm/");
    ad.append(field.table.data(), qsizetype(field.table.size()));
    ad.append('.');
    ad.append(field.column.data(), qsizetype(field.column.size()));
    // Identifiers never hold a NUL, so it separates them unambiguously.
    ad.append('\0');
    ad.append(firstId.toUtf8());
    ad.append('\0');
    ad.append(secondId.toUtf8());
    return ad;
}

} // namespace tvmcore
