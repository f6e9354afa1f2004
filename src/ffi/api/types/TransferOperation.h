#pragma once

#include "ffi/api/types/Value.h"

struct TransferOperation_Upload {};
TVM_VARIANT_VALUE(TransferOperation_Upload);

struct TransferOperation_Download {};
TVM_VARIANT_VALUE(TransferOperation_Download);

// the file moves to the destination field0
struct TransferOperation_Move {
    QString field0{};

    const QString &destination() const { return field0; }
};
TVM_VARIANT_VALUE(TransferOperation_Move);

struct TransferOperation_Delete {};
TVM_VARIANT_VALUE(TransferOperation_Delete);

// What a file transfer does with the server.
struct TransferOperation : tvm::Union<TransferOperation_Upload, TransferOperation_Download,
                                      TransferOperation_Move, TransferOperation_Delete> {
    using Union::Union;
};
TVM_VALUE(TransferOperation);
