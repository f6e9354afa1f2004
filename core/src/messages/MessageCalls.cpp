#include "messages/MessageCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountCounts.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/StreamSink.h"
#include "messages/AccountSinks.h"
#include "messages/AccountStreams.h"
#include "messages/SystemMessages.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

// The open count streams of every account.
AccountSinks &countStreams() {
    // Never destroyed: a stream still open when the process exits ends
    // after static destruction and leaves through it.
    static AccountSinks &sinks = *new AccountSinks;
    return sinks;
}

QByteArray countsOf(const AccountDatabase &db) {
    WireWriter out;
    tvm::wire::write(out, AccountCounts::messages(db));
    return out.bytes();
}

// Runs `change` on the account's messages and, when it changed anything,
// sends the new counts to the account's count streams.
template <typename Change> void changeMessages(CoreAccount &account, Change change) {
    const auto session = account.session();
    const auto db = session->database();
    const auto keys = session->keyring();
    SystemMessages messages(*db, *keys);
    if (!change(messages))
        return;
    countStreams().visit(&account, [&](const auto &entries) {
        const QByteArray counts = countsOf(*db);
        for (const AccountSinks::Entry &entry : entries)
            entry.sink->event(counts);
    });
}

} // namespace

void registerMessageCalls(CallRegistry &calls) {
    // clearMessages
    calls.add<CallId::apiUserAccountUserClearMessages>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<53>>(ctx);
        changeMessages(*account, [](SystemMessages &messages) { return messages.clear(); });
    });

    // deleteMessage: nothing under the key is no failure; the application
    // deletes after every sync that went well.
    calls.add<CallId::apiUserAccountUserDeleteMessage>([](CallContext &ctx, WireWriter &) {
        const auto [account, key] = decodeCallArgs<Call<60>>(ctx);
        changeMessages(*account,
                       [&key = key](SystemMessages &messages) { return messages.remove(key); });
    });

    // insertMessage: replaces what the key held.
    calls.add<CallId::apiUserAccountUserInsertMessage>([](CallContext &ctx, WireWriter &) {
        const auto [account, key, message] = decodeCallArgs<Call<81>>(ctx);
        changeMessages(*account, [&key = key, &message = message](SystemMessages &messages) {
            messages.insert(key, message);
            return true;
        });
    });

    // loadMessages
    calls.add<CallId::apiUserAccountUserLoadMessages>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<95>>(ctx);
        const auto session = account->session();
        const auto db = session->database();
        const auto keys = session->keyring();
        encodeCallResult<Call<95>>(ctx, out, SystemMessages(*db, *keys).load());
    });

    // markMessageRead
    calls.add<CallId::apiUserAccountUserMarkMessageRead>([](CallContext &ctx, WireWriter &) {
        const auto [account, key] = decodeCallArgs<Call<97>>(ctx);
        changeMessages(*account,
                       [&key = key](SystemMessages &messages) { return messages.markRead(key); });
    });

    // startSystemMessages: the counts now, then after every change.
    calls.addStream<CallId::apiUserAccountUserStartSystemMessages>([](CallContext &ctx) {
        const auto [account, sink] = decodeCallArgs<Call<123>>(ctx);
        const auto db = account->session()->database();
        const AccountSinks::Scope scope(countStreams(), account, {.sink = sink},
                                        [&](StreamSink &first) { first.event(countsOf(*db)); });
        holdOpen(*sink);
    });
}

} // namespace tvmcore
