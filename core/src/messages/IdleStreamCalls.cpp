#include "messages/IdleStreamCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallContext.h"
#include "dispatch/StreamSink.h"
#include "ffi/api/types/Origin.h"
#include "ffi/codec/ValueCodec.h"
#include "messages/AccountSinks.h"
#include "messages/AccountStreams.h"

namespace tvmcore {
namespace {

// The open change streams of every account, tagged with the server each
// listens to (empty for all of them).
AccountSinks &listeners() {
    static AccountSinks sinks;
    return sinks;
}

// Throws, failing the call or the stream, when the account is signed out.
void requireSignedIn(CallContext &ctx) {
    ctx.receiver<CoreAccount>().session();
}

} // namespace

void registerIdleStreamCalls(CallRegistry &calls) {
    // listen: no server has changes to report until the account has one.
    calls.addStream(87, accountStream([](CallContext &ctx) {
                        const auto origin = tvm::wire::read<std::optional<Origin>>(ctx.args());
                        requireSignedIn(ctx);
                        const AccountSinks::Scope scope(
                            listeners(), ctx.receiverObject().get(),
                            {.sink = &ctx.sink(), .tag = origin ? origin->url : QString()});
                        holdOpen(ctx.sink());
                    }));

    // stopListening: ends the streams listening to that one server.
    calls.add(127, accountCall([](CallContext &ctx, WireWriter &) {
                  const auto origin = tvm::wire::read<Origin>(ctx.args());
                  requireSignedIn(ctx);
                  listeners().visit(ctx.receiverObject().get(), [&](const auto &entries) {
                      for (const AccountSinks::Entry &entry : entries)
                          if (!entry.tag.isEmpty() && entry.tag == origin.url)
                              entry.sink->cancel();
                  });
              }));

    // startPollingTransfers: no file moves until the account has servers.
    calls.addStream(122, accountStream([](CallContext &ctx) {
                        requireSignedIn(ctx);
                        holdOpen(ctx.sink());
                    }));
}

} // namespace tvmcore
