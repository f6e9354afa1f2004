/*
 * Resolves handle functions by type name, with one table for retain, one for release and a mutex
 * over both.
 */
#include "ffi/CoreLibWire.h"

#include "ffi/CoreLibLibrary.h"

CoreLibWire::CoreLibWire(std::shared_ptr<const CoreLibLibrary> library)
    : _library(std::move(library)) {}

CoreLibWire::HandleFn CoreLibWire::retainFor(const QString &typeName) {
    return resolve(_retain, "tolvenmarrisca_handle_retain_", typeName);
}

CoreLibWire::HandleFn CoreLibWire::releaseFor(const QString &typeName) {
    return resolve(_release, "tolvenmarrisca_handle_release_", typeName);
}

CoreLibWire::HandleFn CoreLibWire::resolve(QHash<QString, HandleFn> &table, const char *prefix,
                                           const QString &typeName) {
    // Held across the lookup too, so two threads cannot resolve the same name at once.
    const QMutexLocker lock(&_mutex);
    if (const auto it = table.constFind(typeName); it != table.constEnd())
        return it.value();
    const QByteArray name = QByteArray(prefix) + typeName.toLatin1();
    const auto fn = reinterpret_cast<HandleFn>(_library->lookup(name.constData()));
    // A lookup that throws never gets here, so a later call tries again.
    table.insert(typeName, fn);
    return fn;
}
