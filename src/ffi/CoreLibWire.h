#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

class CoreLibLibrary;

// The per-handle-type exports tolvenmarrisca_handle_retain_<Type> and
// tolvenmarrisca_handle_release_<Type> for the handle types AccountUser,
// PairingAccept and Application. Each is looked up on first need and kept.
class CoreLibWire {
public:
    using HandleFn = void (*)(void *);

    explicit CoreLibWire(std::shared_ptr<const CoreLibLibrary> library);

    // Throw CoreLibSymbolError when the library lacks the export.
    HandleFn retainFor(const QString &typeName);
    HandleFn releaseFor(const QString &typeName);

private:
    HandleFn resolve(QHash<QString, HandleFn> &table, const char *prefix, const QString &typeName);

    std::shared_ptr<const CoreLibLibrary> _library;
    QMutex _mutex;
    QHash<QString, HandleFn> _retain;
    QHash<QString, HandleFn> _release;
};
