/*
 * Hands the executor the stored export table, which must be declared, and so initialised, before
 * it.
 */
#include "ffi/CoreLibApiImpl.h"

#include "ffi/CoreLibExports.h"
#include "ffi/CoreLibWire.h"

CoreLibApiImpl::CoreLibApiImpl(std::shared_ptr<const CoreLibExports> exports,
                               std::shared_ptr<CoreLibWire> wire)
    : _exports(std::move(exports)), _wire(std::move(wire)), _executor(_exports) {}
