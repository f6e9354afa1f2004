#include "pairing/PairingCalls.h"

#include "account/CoreAccount.h"
#include "app/CoreApplication.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "dispatch/StreamSink.h"
#include "ffi/api/types/AcceptEvent.h"
#include "pairing/CorePairingAccept.h"
#include "pairing/PairingAcceptance.h"
#include "pairing/PairingConfirmations.h"
#include "pairing/PairingOffer.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {

using tvm::calls::Call;
using tvm::calls::CallId;

void registerPairingCalls(CallRegistry &calls) {
    // newPairingAccept: a fresh object for one pairing screen.
    calls.add<CallId::apiPairingPairingAcceptNew>([](CallContext &ctx, WireWriter &out) {
        encodeCallResult<Call<18>>(ctx, out, std::make_shared<CorePairingAccept>());
    });

    // startPairingAccept: runs until the account is on this device, a
    // problem is reported, or the pairing is stopped.
    calls.addStream<CallId::apiPairingPairingAcceptStartPairingAccept>([](CallContext &ctx) {
        const auto [accept, sink, url] = decodeCallArgs<Call<19>>(ctx);
        const std::shared_ptr<CoreApplication> application = ctx.runtime().application();
        if (!application)
            throw CallFailure(QStringLiteral("The application has not been opened yet."));
        if (!accept->begin()) {
            WireWriter event;
            tvm::wire::write(event, AcceptEvent(AcceptEvent_Error{
                                        .field0 = QStringLiteral("This pairing has already "
                                                                 "started.")}));
            sink->event(event.bytes());
            return;
        }
        PairingAcceptance::run(*sink, *application, url, ctx.runtime().log());
    });

    // stopPairingAccept: the running acceptance ends and removes its
    // rendezvous; nothing to stop is no failure.
    calls.add<CallId::apiPairingPairingAcceptStopPairingAccept>([](CallContext &ctx, WireWriter &) {
        const auto [accept] = decodeCallArgs<Call<20>>(ctx);
        accept->streams().cancel(19);
    });

    // startPairingOffer
    calls.addStream<CallId::apiUserAccountUserStartPairingOffer>([](CallContext &ctx) {
        const auto [account, sink, url] = decodeCallArgs<Call<121>>(ctx);
        account->session(); // signed in, or the stream's error says so
        PairingOffer::run(*sink, *account, url, ctx.runtime().log());
    });

    // confirmPairingOffer: only the offer that shows this very code goes on.
    calls.add<CallId::apiUserAccountUserConfirmPairingOffer>([](CallContext &ctx, WireWriter &) {
        const auto [account, code] = decodeCallArgs<Call<136>>(ctx);
        account->session();
        if (!PairingConfirmations::confirm(*account, code))
            throw CallFailure(QStringLiteral("No pairing waits for this code; start the pairing "
                                             "again."));
    });

    // stopPairingOffer: every running offer of the account ends.
    calls.add<CallId::apiUserAccountUserStopPairingOffer>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<128>>(ctx);
        account->streams().cancel(121);
    });
}

} // namespace tvmcore
