#pragma once

// Folders of an account and the read-only view of a folder at an earlier
// commit. See Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/Document.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SyncResult.h"

#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

namespace tvm::calls {

// AccountUser::closeDetachedView
template <> struct Call<54> : Async<void, Errors::none> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::createFolder
template <> struct Call<56> : Async<std::pair<Summary, SyncResult>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"name", QString>>;
};

// AccountUser::deleteFolder
template <> struct Call<59> : Async<SyncResult> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folder", Summary>>;
};

// AccountUser::enableAuthenticatorFolder
template <> struct Call<65> : Async<Summary> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"name", QString>>;
};

// AccountUser::identityFolderSummary
template <> struct Call<74> : Async<Summary> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::listFolders
template <> struct Call<84> : Async<std::vector<Summary>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::loadFolders
template <> struct Call<94> : Async<std::vector<Summary>> {
    using Args = Wire<HandleArg<AccountUser>>;
};

// AccountUser::openDetachedView
template <> struct Call<100> : Async<std::vector<Document>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folder", Summary>, Arg<"commit", QString>>;
};

// AccountUser::readDetachedSecret
template <> struct Call<103> : Async<SecretData> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"secretId", QUuid>>;
};

// AccountUser::readVaultSummary, static
template <> struct Call<105> : Async<Summary> { using Args = Wire<Arg<"filePath", QString>>; };

// AccountUser::recoverRemoteFolder: the server before the folder id
template <> struct Call<106> : Async<Summary> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"origin", Origin>, Arg<"folderId", QUuid>>;
};

// AccountUser::renameFolder
template <> struct Call<109> : Async<SyncResult> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folder", Summary>, Arg<"name", QString>>;
};

// AccountUser::setAuthenticatorSyncEnabled
template <> struct Call<115> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"enabled", bool>>;
};

} // namespace tvm::calls
