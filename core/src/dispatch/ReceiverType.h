#pragma once

#include "ffi/calls/CallTable.h"
#include "handles/HandleType.h"

namespace tvmcore {

class CoreAccount;
class CoreApplication;
class CorePairingAccept;

// The handle registry's type of a receiver named by the call description.
constexpr HandleType coreHandleType(tvm::calls::HandleType type) {
    switch (type) {
    case tvm::calls::HandleType::Application:
        return HandleType::Application;
    case tvm::calls::HandleType::AccountUser:
        return HandleType::AccountUser;
    case tvm::calls::HandleType::PairingAccept:
        return HandleType::PairingAccept;
    }
    return HandleType::None;
}

// None for a call without a receiver.
constexpr HandleType receiverOf(const tvm::calls::CallInfo &call) {
    return call.receiver ? coreHandleType(*call.receiver) : HandleType::None;
}

// The core's class behind each kind of handle.
template <tvm::calls::HandleType H> struct ReceiverClass;
template <> struct ReceiverClass<tvm::calls::HandleType::Application> {
    using type = CoreApplication;
};
template <> struct ReceiverClass<tvm::calls::HandleType::AccountUser> { using type = CoreAccount; };
template <> struct ReceiverClass<tvm::calls::HandleType::PairingAccept> {
    using type = CorePairingAccept;
};

} // namespace tvmcore
