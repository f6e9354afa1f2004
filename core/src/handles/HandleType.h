#pragma once

#include <cstdint>

namespace tvmcore {

// The three kinds of object that the application holds by handle.
enum class HandleType : uint8_t { None, Application, AccountUser, PairingAccept };

inline const char *handleTypeName(HandleType type) {
    switch (type) {
    case HandleType::Application:
        return "Application";
    case HandleType::AccountUser:
        return "AccountUser";
    case HandleType::PairingAccept:
        return "PairingAccept";
    case HandleType::None:
        break;
    }
    return "none";
}

} // namespace tvmcore
