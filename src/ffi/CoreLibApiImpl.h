#pragma once

#include "ffi/CoreLibApi.h"
#include "ffi/CoreLibExecutor.h"

#include <QFuture>

#include <memory>

class CoreLibExports;
class CoreLibWire;

// The bridge object through which every numbered call is made: the
// operations of CoreLibApi over the call executor, the generic export table
// and the per-handle-type exports, all over the one opened core library.
// Reached only through CoreLib::api().
class CoreLibApiImpl : public CoreLibApi {
public:
    CoreLibApiImpl(std::shared_ptr<const CoreLibExports> exports,
                   std::shared_ptr<CoreLibWire> wire);

    CoreLibExecutor &executor() { return _executor; }
    const CoreLibExports &exports() const { return *_exports; }
    const std::shared_ptr<CoreLibWire> &wire() const { return _wire; }

private:
    std::shared_ptr<const CoreLibExports> _exports;
    std::shared_ptr<CoreLibWire> _wire;
    CoreLibExecutor _executor;
};
