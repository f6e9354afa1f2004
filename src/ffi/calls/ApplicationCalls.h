#pragma once

// The calls that need no signed-in account: the application object, the
// initialiser, logging, passwords, preferences, QR codes, software update,
// one-time passwords, pairing on the accepting side, keyring, MIME and URL
// checks. See Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/AppLogStatus.h"
#include "ffi/api/types/GeneratedPassword.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/PasswordGenerator.h"
#include "ffi/api/types/PlatformSize.h"
#include "ffi/api/types/Preference.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/Startup.h"
#include "ffi/api/types/TotpState.h"
#include "ffi/api/types/UpdateStatus.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tvm::calls {

// ApplicationImpl::bootup. The optional value is never sent present.
template <> struct Call<1> : Async<Startup> {
    using Args = Wire<HandleArg<Application>, Arg<"deviceInfoJson", QString>,
                      Arg<"reserved", std::optional<QString>>>;
};

// ApplicationImpl::currentLogTail. The optional value is never sent present.
template <> struct Call<2> : Sync<std::vector<QString>> {
    using Args = Wire<HandleArg<Application>, Arg<"reserved", std::optional<PlatformSize>>>;
};

// ApplicationImpl::deleteLogs
template <> struct Call<3> : Async<void> { using Args = Wire<HandleArg<Application>>; };

// ApplicationImpl::logStatus
template <> struct Call<4> : Async<AppLogStatus> { using Args = Wire<HandleArg<Application>>; };

// Application::Application
template <> struct Call<5> : Sync<HandleResult<Application>, Errors::none> {
    using Args = Wire<Arg<"path", QString>>;
};

// The core library's own initialiser.
template <> struct Call<6> : Async<void, Errors::none> { using Args = Wire<>; };

// logInfo
template <> struct Call<9> : Async<void, Errors::none> {
    using Args = Wire<Arg<"message", QString>>;
};

// logWarn
template <> struct Call<11> : Async<void, Errors::none> {
    using Args = Wire<Arg<"message", QString>>;
};

// validatePairUrl
template <> struct Call<12> : Sync<bool, Errors::none> { using Args = Wire<Arg<"url", QString>>; };

// updateKeyringPasswordIfExists
template <> struct Call<16> : Sync<void> {
    using Args = Wire<Arg<"address", QString>, Arg<"password", QString>>;
};

// guessMime
template <> struct Call<17> : Sync<QString> { using Args = Wire<Arg<"path", QString>>; };

// PairingAccept::PairingAccept
template <> struct Call<18> : Sync<HandleResult<PairingAccept>, Errors::none> {
    using Args = Wire<>;
};

// PairingAcceptImpl::startPairingAccept
template <> struct Call<19> : Stream<AcceptEvent> {
    using Args = Wire<HandleArg<PairingAccept>, SinkArg, Arg<"url", PairUrl>>;
};

// PairingAcceptImpl::stopPairingAccept
template <> struct Call<20> : Async<void, Errors::none> {
    using Args = Wire<HandleArg<PairingAccept>>;
};

// generatePassword
template <> struct Call<21> : Async<GeneratedPassword> {
    using Args = Wire<Arg<"wordCount", uint8_t>>;
};

// generatePasswordList
template <> struct Call<22> : Async<std::vector<GeneratedPassword>> {
    using Args = Wire<Arg<"generator", PasswordGenerator>>;
};

// measureEntropy
template <> struct Call<23> : Async<GeneratedPassword> {
    using Args = Wire<Arg<"password", QString>, Arg<"userInputs", std::vector<QString>>>;
};

// passwordHashExists
template <> struct Call<24> : Async<bool> {
    using Args = Wire<Arg<"passwordHash", QString>, Arg<"server", std::optional<QString>>>;
};

// PreferencesManager::clearPreferences
template <> struct Call<25> : Async<void> { using Args = Wire<Arg<"address", QString>>; };

// PreferencesManager::getBool
template <> struct Call<26> : Async<std::optional<Preference>> {
    using Args = Wire<Arg<"address", QString>, Arg<"key", QString>>;
};

// PreferencesManager::getNumber
template <> struct Call<27> : Async<std::optional<Preference>> {
    using Args = Wire<Arg<"address", QString>, Arg<"key", QString>>;
};

// PreferencesManager::getString
template <> struct Call<28> : Async<std::optional<Preference>> {
    using Args = Wire<Arg<"address", QString>, Arg<"key", QString>>;
};

// PreferencesManager::getStringList
template <> struct Call<29> : Async<std::optional<Preference>> {
    using Args = Wire<Arg<"address", QString>, Arg<"key", QString>>;
};

// PreferencesManager::insertPreference
template <> struct Call<30> : Async<void> {
    using Args = Wire<Arg<"address", QString>, Arg<"key", QString>, Arg<"value", Preference>>;
};

// PreferencesManager::removePreference
template <> struct Call<31> : Async<void> {
    using Args = Wire<Arg<"address", QString>, Arg<"key", QString>>;
};

// QrCode::getQrImage
template <> struct Call<32> : Async<QByteArray> { using Args = Wire<Arg<"text", QString>>; };

// restartWindows
template <> struct Call<36> : Async<void> { using Args = Wire<>; };

// updateCheck
template <> struct Call<37> : Async<UpdateStatus> {
    using Args =
        Wire<Arg<"buildNumber", QString>, Arg<"channel", QString>, Arg<"platform", QString>>;
};

// verifySignature
template <> struct Call<38> : Async<bool> {
    using Args = Wire<Arg<"path", QString>, Arg<"downloadUrl", QString>>;
};

// getTotpSecretByUri
template <> struct Call<39> : Async<Secret> { using Args = Wire<Arg<"url", QString>>; };

// getTotpState
template <> struct Call<40> : Async<TotpState> { using Args = Wire<Arg<"url", QString>>; };

// validateWebUrl
template <> struct Call<135> : Sync<bool, Errors::none> { using Args = Wire<Arg<"url", QString>>; };

} // namespace tvm::calls
