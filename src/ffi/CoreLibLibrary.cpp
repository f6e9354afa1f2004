#include "ffi/CoreLibLibrary.h"

#include "ffi/CoreLibSymbolError.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
std::string lastPlatformError() {
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message =
        n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return message.toStdString();
}

void *openNative(const QString &pathOrName) {
    // A full path loads its own dependencies from its folder; a bare name uses
    // the standard search order.
    const QString native = QDir::toNativeSeparators(pathOrName);
    const DWORD flags = pathOrName.contains(QLatin1Char('/')) ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
    HMODULE module =
        LoadLibraryExW(reinterpret_cast<const wchar_t *>(native.utf16()), nullptr, flags);
    if (!module)
        throw std::runtime_error(lastPlatformError());
    return module;
}
#else
std::string lastPlatformError() {
    const char *text = dlerror();
    return text ? std::string(text) : std::string("unknown dynamic loader failure");
}

void *openNative(const QString &pathOrName) {
    // dlopen is called from our own code on purpose: the search for a bare
    // name then follows the executable's run path ($ORIGIN), which holds the
    // library next to the application.
    void *handle = dlopen(QFile::encodeName(pathOrName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw std::runtime_error(lastPlatformError());
    return handle;
}
#endif

} // namespace

QString CoreLibLibrary::fileName() {
#if defined(_WIN32)
    return QStringLiteral("tvm_bindings.dll");
#else
    return QStringLiteral("libtvm_bindings.so");
#endif
}

std::shared_ptr<const CoreLibLibrary> CoreLibLibrary::open() {
    const QString name = fileName();
    // An empty value counts as unset: it names no directory.
    const QString firstDir = qEnvironmentVariableIsEmpty("CORELIB_NATIVE_LIB_DIR")
                                 ? QDir::current().filePath(QStringLiteral("core/target/release"))
                                 : qEnvironmentVariable("CORELIB_NATIVE_LIB_DIR");
    const QString candidate = QDir(firstDir).filePath(name);
    if (QFileInfo(candidate).isFile()) {
        void *handle = openNative(candidate);
        return std::shared_ptr<const CoreLibLibrary>(
            new CoreLibLibrary(handle, QStringLiteral("by open(%1)").arg(candidate)));
    }
    void *handle = openNative(name);
    return std::shared_ptr<const CoreLibLibrary>(new CoreLibLibrary(
        handle,
        QStringLiteral("by open(%1)(after trying %2 but it does not exist)").arg(name, candidate)));
}

void *CoreLibLibrary::lookup(const char *name) const {
#if defined(_WIN32)
    void *symbol = reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(_handle), name));
#else
    dlerror();
    void *symbol = dlsym(_handle, name);
#endif
    if (!symbol)
        throw CoreLibSymbolError(lastPlatformError());
    return symbol;
}
