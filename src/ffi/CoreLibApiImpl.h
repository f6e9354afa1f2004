#pragma once

#include "ffi/CoreLibExecutor.h"

#include <QFuture>

#include <memory>

class CoreLibExports;
class CoreLibWire;

// The bridge object through which every numbered call is made: the call
// executor, the generic export table and the per-handle-type exports, all
// over the one opened core library. Reached only through CoreLib::api().
class CoreLibApiImpl {
public:
    CoreLibApiImpl(std::shared_ptr<const CoreLibExports> exports,
                   std::shared_ptr<CoreLibWire> wire);

    CoreLibExecutor &executor() { return _executor; }
    const CoreLibExports &exports() const { return *_exports; }
    const std::shared_ptr<CoreLibWire> &wire() const { return _wire; }

    // Call 6: the core library's own initialiser. No arguments, no result,
    // and no error decoder.
    QFuture<void> apiApplicationInitApp();

private:
    std::shared_ptr<const CoreLibExports> _exports;
    std::shared_ptr<CoreLibWire> _wire;
    CoreLibExecutor _executor;
};
