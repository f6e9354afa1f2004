#include "ffi/api/types/PairUrl.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(PairUrl_ShareUrl, field0)
TVM_VARIANT(PairUrl_ServerOriginUrl, field0)
TVM_VARIANT(PairUrl_WithLogin, url, userName, password)
TVM_UNION(PairUrl)
