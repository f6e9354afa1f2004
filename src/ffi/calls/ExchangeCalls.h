#pragma once

// Import, export and backup: files written from an account and read into
// one, the latter two backup calls without any signed-in account. See
// Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/ContactImportProgress.h"
#include "ffi/api/types/ImportResult.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/Inventory.h"
#include "ffi/api/types/KeptAsideIntake.h"
#include "ffi/api/types/RestoreOptions.h"
#include "ffi/api/types/Summary.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

namespace tvm::calls {

// AccountUser::exportAllVcards
template <> struct Call<66> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"filePath", QString>>;
};

// AccountUser::exportArchiveFile
template <> struct Call<67> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"filePath", QString>>;
};

// AccountUser::exportAuthenticatorFolder; the flag is always sent true
template <> struct Call<68> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"filePath", QString>, Arg<"flag", bool>>;
};

// AccountUser::exportFolder
template <> struct Call<69> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"filePath", QString>, Arg<"folder", Summary>,
                      Arg<"password", QString>, Arg<"savePassword", bool>>;
};

// AccountUser::exportUnsafeArchive
template <> struct Call<70> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"filePath", QString>>;
};

// AccountUser::exportVcardFile
template <> struct Call<71> : Async<void> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"filePath", QString>, Arg<"folder", Summary>,
                      Arg<"secretId", QUuid>>;
};

// AccountUser::importBackupArchive, static
template <> struct Call<75> : Async<AccountInfo> {
    using Args = Wire<Arg<"filePath", QString>, Arg<"options", RestoreOptions>>;
};

// AccountUser::importFile
template <> struct Call<76> : Async<ImportResult> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"target", ImportTarget>>;
};

// AccountUser::importFolder
template <> struct Call<77> : Async<Summary> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"filePath", QString>, Arg<"password", QString>,
                      Arg<"overwrite", bool>>;
};

// AccountUser::importVcardFile: its start call reports no errors, its
// events do
template <> struct Call<80> : Stream<ContactImportProgress, Errors::none> {
    using Args =
        Wire<HandleArg<AccountUser>, SinkArg, Arg<"filePath", QString>, Arg<"folder", Summary>>;
};

// AccountUser::restoreArchiveInventory, static: the whole archive travels
template <> struct Call<110> : Async<Inventory> {
    using Args = Wire<Arg<"archiveBytes", QByteArray>>;
};

// AccountUser::restoreBackupArchive: `password` is the account's current
// one; `archivePassword` the one the archive was made under, when another
template <> struct Call<111> : Async<AccountInfo> {
    using Args =
        Wire<HandleArg<AccountUser>, Arg<"filePath", QString>, Arg<"options", RestoreOptions>,
             Arg<"password", QString>, Arg<"archivePassword", std::optional<QString>>>;
};

// AccountUser::bringInKeptAside: the secrets a pairing kept aside in
// `folder` (as its kept-aside event named it) brought into the account as
// new secrets; the ones brought in are no longer listed there
template <> struct Call<142> : Async<KeptAsideIntake> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folder", QString>>;
};

} // namespace tvm::calls
