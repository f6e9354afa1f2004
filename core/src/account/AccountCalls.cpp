#include "account/AccountCalls.h"

#include "account/AccountDirectory.h"
#include "account/CoreAccount.h"
#include "app/CoreApplication.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallRegistry.h"
#include "ffi/api/types/AccountInfo.h"
#include "ffi/codec/ValueCodec.h"
#include "handles/HandleWire.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {

std::vector<AccountInfo> accountsOnThisDevice(CoreRuntime &runtime,
                                              const CoreApplication &application) {
    int unreadable = 0;
    std::vector<AccountInfo> accounts;
    for (const AccountEntry &entry :
         AccountDirectory(application.accountsDirectory()).list(&unreadable))
        accounts.push_back(AccountInfo{.address = entry.address, .name = entry.name});
    if (unreadable > 0)
        runtime.log().write(LogLevel::Warn, QStringLiteral("core::accounts"),
                            QStringLiteral("account folders without a readable header"),
                            {{QStringLiteral("count"), unreadable}});
    return accounts;
}

void registerAccountCalls(CallRegistry &calls) {
    // newAccountUser: a fresh account object, not signed in.
    calls.add(99, [](CallContext &ctx, WireWriter &out) {
        CoreRuntime &runtime = ctx.runtime();
        writeNewHandle(runtime.handles(), out, std::make_shared<CoreAccount>(runtime.pool()));
    });

    // listAccounts: the accounts of this device, from their headers.
    calls.add(83, [](CallContext &ctx, WireWriter &out) {
        const std::shared_ptr<CoreApplication> application = ctx.runtime().application();
        if (!application)
            throw CallFailure(QStringLiteral("The application has not been opened yet."));
        tvm::wire::write(out, accountsOnThisDevice(ctx.runtime(), *application));
    });
}

} // namespace tvmcore
