#pragma once

// File transfers and system messages: two streams that stay open while an
// account is signed in, and the calls that cancel a transfer and read and
// change the messages. See Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/InflightNotification.h"
#include "ffi/api/types/SysMessage.h"
#include "ffi/api/types/SysMessageCount.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace tvm::calls {

// AccountUser::cancelTransfer
template <> struct Call<50> : Async<bool> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"requestId", uint64_t>>;
};

// AccountUser::clearMessages
template <> struct Call<53> : Async<void> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::deleteMessage
template <> struct Call<60> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"key", QString>>;
};

// AccountUser::insertMessage
template <> struct Call<81> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"key", QString>, Arg<"message", SysMessage>>;
};

// AccountUser::loadMessages: each stored message with its key
template <> struct Call<95> : Async<std::vector<std::pair<QString, SysMessage>>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::markMessageRead
template <> struct Call<97> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"key", QString>>;
};

// AccountUser::startPollingTransfers
template <> struct Call<122> : Stream<InflightNotification> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg>;
};

// AccountUser::startSystemMessages
template <> struct Call<123> : Stream<SysMessageCount> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg>;
};

} // namespace tvm::calls
