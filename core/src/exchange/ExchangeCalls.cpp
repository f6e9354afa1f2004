#include "exchange/ExchangeCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "exchange/ExchangeError.h"
#include "exchange/ForeignImport.h"
#include "exchange/PlainExports.h"
#include "files/FileError.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

const QString kTarget = QStringLiteral("core::exchange");

// The files' own failures are sentences for the person, as the account's
// are (accountCall passes those on).
CallHandler exchangeCall(CallHandler handler) {
    return accountCall([handler = std::move(handler)](CallContext &ctx, WireWriter &out) {
        try {
            handler(ctx, out);
        } catch (const ExchangeError &e) {
            ctx.runtime().log().write(LogLevel::Warn, kTarget, QStringLiteral("file refused"));
            throw CallFailure(e.message());
        } catch (const FileError &e) {
            throw CallFailure(e.message());
        }
    });
}

// Exports are built in the application's private scratch folder.
PlainExports plainExports(CallContext &ctx, AccountSession &session) {
    const std::shared_ptr<CoreApplication> application = ctx.runtime().application();
    if (!application)
        throw CallFailure(QStringLiteral("The application has not been opened yet."));
    return PlainExports(session, application->scratchDirectory());
}

} // namespace

void registerExchangeCalls(CallRegistry &calls) {
    // importFile: another program's export into a new folder.
    calls.add(76, exchangeCall([](CallContext &ctx, WireWriter &out) {
                  const auto [account, target] = decodeCallArgs<Call<76>>(ctx);
                  const Summary folder = ForeignImport(*account->session()).run(target);
                  ctx.runtime().log().write(LogLevel::Info, kTarget,
                                            QStringLiteral("export imported"));
                  encodeCallResult<Call<76>>(ctx, out, folder);
              }));

    // exportAuthenticatorFolder: `flag` is always true and changes nothing.
    calls.add(68, exchangeCall([](CallContext &ctx, WireWriter &) {
                  const auto [account, filePath, flag] = decodeCallArgs<Call<68>>(ctx);
                  plainExports(ctx, *account->session()).authenticatorFolder(filePath);
                  ctx.runtime().log().write(LogLevel::Info, kTarget,
                                            QStringLiteral("authenticator folder exported"));
              }));

    // exportUnsafeArchive: every secret and file, unencrypted by intent.
    calls.add(70, exchangeCall([](CallContext &ctx, WireWriter &) {
                  const auto [account, filePath] = decodeCallArgs<Call<70>>(ctx);
                  plainExports(ctx, *account->session()).unsafeArchive(filePath);
                  ctx.runtime().log().write(LogLevel::Info, kTarget,
                                            QStringLiteral("unencrypted archive exported"));
              }));
}

} // namespace tvmcore
