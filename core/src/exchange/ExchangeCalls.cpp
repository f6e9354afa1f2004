#include "exchange/ExchangeCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "app/AppLog.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "exchange/ExchangeError.h"
#include "exchange/ForeignImport.h"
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
}

} // namespace tvmcore
