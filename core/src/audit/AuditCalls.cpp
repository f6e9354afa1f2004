#include "audit/AuditCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "audit/AuditLog.h"
#include "dispatch/CallMarkers.h"

namespace tvmcore {

using tvm::calls::Call;

void registerAuditCalls(CallRegistry &calls) {
    // readAuditLogs: the newest `limit` records (all without one), newest
    // first when `reverse` is true.
    calls.add<CallId::apiUserAccountUserReadAuditLogs>([](CallContext &ctx, WireWriter &out) {
        const auto [account, limit, reverse] = decodeCallArgs<Call<102>>(ctx);
        const auto session = account->session();
        const auto db = session->database();
        const auto keys = session->keyring();
        encodeCallResult<Call<102>>(ctx, out,
                                    AuditLog::read(*db, *keys, limit, reverse.value_or(false)));
    });
}

} // namespace tvmcore
