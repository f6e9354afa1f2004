#include "prefs/PreferenceCalls.h"

#include "app/CoreApplication.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallRegistry.h"
#include "prefs/PreferenceStore.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {
namespace {

std::shared_ptr<CoreApplication> openedApplication(CallContext &ctx) {
    std::shared_ptr<CoreApplication> application = ctx.runtime().application();
    if (!application)
        throw CallFailure(QStringLiteral("The application has not been opened yet."));
    return application;
}

} // namespace

void registerPreferenceCalls(CallRegistry &calls) {
    // clearPreferences (address)
    calls.add(25, [](CallContext &ctx, WireWriter &) {
        const QString address = ctx.args().readText();
        openedApplication(ctx)->preferences().clear(address);
    });
    // removePreference (address, key)
    calls.add(31, [](CallContext &ctx, WireWriter &) {
        const QString address = ctx.args().readText();
        const QString key = ctx.args().readText();
        openedApplication(ctx)->preferences().remove(address, key);
    });
}

} // namespace tvmcore
