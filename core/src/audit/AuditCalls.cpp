#include "audit/AuditCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "audit/AuditLog.h"
#include "dispatch/CallContext.h"
#include "ffi/codec/ValueCodec.h"

namespace tvmcore {

void registerAuditCalls(CallRegistry &calls) {
    // readAuditLogs: the newest `limit` records (all without one), newest
    // first when `reverse` is true.
    calls.add(102, accountCall([](CallContext &ctx, WireWriter &out) {
                  const auto limit = tvm::wire::read<std::optional<uint16_t>>(ctx.args());
                  const auto reverse = tvm::wire::read<std::optional<bool>>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  const auto db = session->database();
                  const auto keys = session->keyring();
                  tvm::wire::write(out, AuditLog::read(*db, *keys, limit, reverse.value_or(false)));
              }));
}

} // namespace tvmcore
