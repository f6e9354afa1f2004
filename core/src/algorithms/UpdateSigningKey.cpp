#include "UpdateSigningKey.h"

#ifndef TVM_UPDATE_SIGNING_KEY
#define TVM_UPDATE_SIGNING_KEY ""
#endif

QString UpdateSigningKey::configured() {
    return QStringLiteral(TVM_UPDATE_SIGNING_KEY).trimmed();
}
