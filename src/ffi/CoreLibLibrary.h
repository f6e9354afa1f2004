#pragma once

#include <QString>

#include <memory>

// The opened core library file. It is never closed: handles and pending
// replies may outlive every other object of the bridge, and the process
// keeps the library until it ends.
class CoreLibLibrary {
public:
    // libtvm_bindings.so, or tvm_bindings.dll on Windows.
    static QString fileName();

    // Opens the library: from CORELIB_NATIVE_LIB_DIR when that is set, else from
    // core/target/release/ under the current directory, else by the bare file
    // name through the platform's own search order. Throws std::runtime_error
    // with the platform's loading message when the library cannot be opened.
    static std::shared_ptr<const CoreLibLibrary> open();

    // Resolves an export by its exact name; throws CoreLibSymbolError with the
    // platform's look-up message when the library has no such export.
    void *lookup(const char *name) const;

    // "by open(<path or name>)" and, after a fallback to the bare name, the
    // path that was tried first. Only used in error messages.
    const QString &description() const { return _description; }

private:
    CoreLibLibrary(void *handle, QString description)
        : _handle(handle), _description(std::move(description)) {}

    void *_handle;
    QString _description;
};
