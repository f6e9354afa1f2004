#include "messages/IdleStreamCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/StreamSink.h"
#include "messages/AccountSinks.h"
#include "messages/AccountStreams.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

// The open change streams of every account, tagged with the server each
// listens to (empty for all of them).
AccountSinks &listeners() {
    static AccountSinks sinks;
    return sinks;
}

} // namespace

void registerIdleStreamCalls(CallRegistry &calls) {
    // listen: no server has changes to report until the account has one.
    calls.addStream(87, accountStream([](CallContext &ctx) {
                        const auto [account, sink, origin] = decodeCallArgs<Call<87>>(ctx);
                        account->session(); // signed in, or the stream fails
                        const AccountSinks::Scope scope(
                            listeners(), account,
                            {.sink = sink, .tag = origin ? origin->url : QString()});
                        holdOpen(*sink);
                    }));

    // stopListening: ends the streams listening to that one server.
    calls.add(127, accountCall([](CallContext &ctx, WireWriter &) {
                  const auto [account, origin] = decodeCallArgs<Call<127>>(ctx);
                  account->session();
                  listeners().visit(account, [&](const auto &entries) {
                      for (const AccountSinks::Entry &entry : entries)
                          if (!entry.tag.isEmpty() && entry.tag == origin.url)
                              entry.sink->cancel();
                  });
              }));

    // startPollingTransfers: no file moves until the account has servers.
    calls.addStream(122, accountStream([](CallContext &ctx) {
                        const auto [account, sink] = decodeCallArgs<Call<122>>(ctx);
                        account->session();
                        holdOpen(*sink);
                    }));
}

} // namespace tvmcore
