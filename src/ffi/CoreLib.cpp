#include "ffi/CoreLib.h"

#include "corelib_abi.h"
#include "ffi/CoreLibApiImpl.h"
#include "ffi/CoreLibExports.h"
#include "ffi/CoreLibLibrary.h"
#include "ffi/CoreLibPorts.h"
#include "ffi/CoreLibStateError.h"
#include "ffi/CoreLibSymbolError.h"
#include "ffi/CoreLibWire.h"
#include "ffi/StackTrace.h"

#include <QCoreApplication>
#include <QPromise>

#include <memory>
#include <stdexcept>

static_assert(CoreLib::contentHash == CORELIB_CONTENT_HASH);

namespace {

struct State {
    std::shared_ptr<const CoreLibExports> exports;
    std::unique_ptr<CoreLibApiImpl> api;
};

// Written once by init() on the GUI thread, before any call can be made.
std::unique_ptr<State> &published() {
    static std::unique_ptr<State> state;
    return state;
}

// The host's native-API table; the core library only records it.
const CoreLibHostApi kHostApi{1, 0};

// A missing export during the tag check or the hand-over of the post
// function means the file is not the core library it claims to be.
template <typename Step> auto explainingLookups(const CoreLibLibrary &library, Step step) {
    try {
        return step();
    } catch (const CoreLibSymbolError &e) {
        const QString message =
            QString::fromUtf8(e.what()) +
            QStringLiteral("\nThis usually means that the core library was not loaded correctly."
                           "\nDebug information of the external library: ") +
            library.description() + QLatin1Char('\n') + StackTrace::current();
        throw std::invalid_argument(message.toStdString());
    }
}

void loadAndPublish() {
    if (published())
        throw CoreLibStateError("The core library bridge must not be initialised twice.");

    const auto library = CoreLibLibrary::open();
    auto exports = std::make_shared<const CoreLibExports>(library);

    const int32_t libraryHash =
        explainingLookups(*library, [&] { return exports->contentHash()(); });
    if (libraryHash != CoreLib::contentHash)
        throw CoreLibStateError(
            QStringLiteral("Content hash mismatch: the application was built with %1 but the core "
                           "library with %2. The two sides are out of sync and must be rebuilt "
                           "together.")
                .arg(CoreLib::contentHash)
                .arg(libraryHash)
                .toStdString());

    auto state = std::make_unique<State>();
    state->exports = exports;
    state->api = std::make_unique<CoreLibApiImpl>(exports, std::make_shared<CoreLibWire>(library));

    CoreLibPorts::instance().attach();
    explainingLookups(*library, [&] { exports->storePostMessage()(&CoreLibPorts::postMessage); });
    exports->initHostApi()(&kHostApi);

    published() = std::move(state);
    // Connected after the application's own handlers (its sign-out among
    // them), so the core library ends last, while the host is still here.
    static bool connected = false;
    if (!connected) {
        QCoreApplication *app = QCoreApplication::instance();
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &CoreLib::shutdown);
        connected = true;
    }
}

} // namespace

QFuture<void> CoreLib::init() {
    try {
        loadAndPublish();
    } catch (...) {
        QPromise<void> failed;
        failed.start();
        failed.setException(std::current_exception());
        failed.finish();
        return failed.future();
    }
    return published()->api->apiApplicationInitApp();
}

CoreLibApiImpl &CoreLib::api() {
    if (!published())
        throw CoreLibStateError("The core library bridge has not been initialised: await "
                                "CoreLib::init() before making any call.");
    return *published()->api;
}

bool CoreLib::isInitialised() {
    return published() != nullptr;
}

void CoreLib::shutdown() noexcept {
    if (!published())
        return;
    try {
        published()->exports->shutdown()();
    } catch (...) {
        // A library without the export ends with the process instead.
        qWarning("the core library could not be shut down");
    }
}

void CoreLib::resetForTesting() {
    published().reset();
}
