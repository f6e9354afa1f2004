#pragma once

// Sync, servers, change notifications, trusted devices and the offering side
// of a pairing. See Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/ChangeNotification.h"
#include "ffi/api/types/IntroducedDevice.h"
#include "ffi/api/types/KeyRenewalProgress.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/RevokedDevice.h"
#include "ffi/api/types/StatusReport.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/api/types/SyncStatus.h"
#include "ffi/api/types/TrustedDevice.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tvm::calls {

// AccountUser::addServer
template <> struct Call<47> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"origin", Origin>>;
};

// AccountUser::findServer
template <> struct Call<73> : Async<std::optional<Origin>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"origin", Origin>>;
};

// AccountUser::listServers
template <> struct Call<85> : Async<std::vector<Origin>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::listTrustedDevices
template <> struct Call<86> : Async<std::vector<TrustedDevice>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::listen: every server when the origin is absent
template <> struct Call<87> : Stream<ChangeNotification> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg, Arg<"origin", std::optional<Origin>>>;
};

// AccountUser::removeServer
template <> struct Call<107> : Async<void> {
    using Args =
        Wire<HandleArg<AccountUser>, Arg<"origin", Origin>, Arg<"deleteAccountData", bool>>;
};

// AccountUser::introducedDevices: the trusted devices the device brought
// in, directly or through the devices it brought in, in the order they
// joined; never the device asking
template <> struct Call<138> : Async<std::vector<IntroducedDevice>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"device", TrustedDevice>>;
};

// AccountUser::keyRenewalProgress: after the last renewal of the account's
// keys made or adopted on this device, how far each other device is with them
template <> struct Call<139> : Async<KeyRenewalProgress> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::revokeDevice
template <> struct Call<112> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"device", TrustedDevice>>;
};

// AccountUser::revokeDevices: every device given revoked and, with
// `renewKeys`, the keys renewed, in one step: all of it or nothing
template <> struct Call<140> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"devices", std::vector<TrustedDevice>>,
                      Arg<"renewKeys", bool>>;
};

// AccountUser::revokedBy: while this device counts itself revoked, the
// devices whose revocation of it counts; empty otherwise
template <> struct Call<141> : Async<std::vector<TrustedDevice>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::revokedDevices: every device revoked here that this device
// knows a record of, each with the devices whose revocation of it counts
template <> struct Call<145> : Async<std::vector<RevokedDevice>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::serverStatus
template <> struct Call<114> : Async<SyncStatus> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"url", QString>>;
};

// AccountUser::startPairingOffer
template <> struct Call<121> : Stream<OfferEvent> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg, Arg<"url", PairUrl>>;
};

// AccountUser::confirmPairingOffer: the person saw `code` on both devices;
// the running offer showing that code hands the account over
template <> struct Call<136> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"code", QString>>;
};

// AccountUser::renewKeys: new keys handed to every device that stays trusted
template <> struct Call<137> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::statusReport: every server when the list is absent
template <> struct Call<124> : Async<StatusReport> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"servers", std::optional<std::vector<Origin>>>>;
};

// AccountUser::stopListening
template <> struct Call<127> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"origin", Origin>>;
};

// AccountUser::stopPairingOffer
template <> struct Call<128> : Async<void, Errors::none> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::syncAll
template <> struct Call<129> : Async<std::pair<SyncResult, std::optional<SyncResult>>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"includeFiles", bool>>;
};

// AccountUser::syncServer; the flag is always sent true
template <> struct Call<130> : Async<std::pair<SyncResult, std::optional<SyncResult>>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"url", QString>, Arg<"flag", bool>>;
};

// AccountUser::updateServer
template <> struct Call<133> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"origin", Origin>>;
};

} // namespace tvm::calls
