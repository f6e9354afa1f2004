#pragma once

// Signing up, in and out, and the account as a whole. See Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/KeyDerivation.h"
#include "ffi/api/types/PasswordChangeOffer.h"
#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/api/types/SyncResult.h"

#include <QString>

#include <optional>
#include <vector>

namespace tvm::calls {

// AccountUser::changeAccountPassword
template <> struct Call<51> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"password", QString>>;
};

// AccountUser::changeCipher
template <> struct Call<52> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"password", QString>, Arg<"cipher", Cipher>,
                      Arg<"kdf", std::optional<KeyDerivation>>>;
};

// AccountUser::compactAccount
template <> struct Call<55> : Async<void> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::deleteAccount
template <> struct Call<58> : Async<void> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::listAccounts, static
template <> struct Call<83> : Async<std::vector<AccountInfo>> { using Args = Wire<>; };

// AccountUser::loadAccountData
template <> struct Call<88> : Async<AccountData> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::AccountUser, the static factory of a handle not yet signed in
template <> struct Call<99> : Sync<HandleResult<AccountUser>, Errors::none> {
    using Args = Wire<>;
};

// AccountUser::renameAccount
template <> struct Call<108> : Async<SyncResult> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"name", QString>>;
};

// AccountUser::signIn
template <> struct Call<116> : Async<SigninResult> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"address", QString>, Arg<"password", QString>>;
};

// AccountUser::signOut
template <> struct Call<117> : Async<void> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::signUp
template <> struct Call<118> : Async<SignInResponse> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"accountName", QString>, Arg<"password", QString>,
                      Arg<"savePassword", bool>, Arg<"defaultFolderName", QString>,
                      Arg<"archiveFolderName", QString>, Arg<"authenticatorFolderName", QString>,
                      Arg<"contactsFolderName", QString>>;
};

// AccountUser::verify
template <> struct Call<134> : Async<bool> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"password", QString>>;
};

// AccountUser::passwordOffer: a password change from another device that
// this device has not taken yet, if any
template <> struct Call<143> : Async<std::optional<PasswordChangeOffer>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::takePassword: the offered password, typed here, becomes this
// device's; refused as a wrong password when it is not the one chosen
template <> struct Call<144> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"password", QString>>;
};

} // namespace tvm::calls
