#pragma once

// Single secrets, the search index and stored files. The six calls that
// change a secret answer with a stream of file-progress events. See Calls.h.

#include "ffi/calls/CallDescription.h"

#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/DocumentView.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/QueryFilter.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Summary.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tvm::calls {

// AccountUser::archiveSecret
template <> struct Call<48> : Stream<FileProgressEvent> {
    using Args =
        Wire<HandleArg<AccountUser>, SinkArg, Arg<"folder", Summary>, Arg<"secretId", QUuid>>;
};

// AccountUser::createSecret
template <> struct Call<57> : Stream<FileProgressEvent> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg, Arg<"folder", Summary>,
                      Arg<"meta", SecretMeta>, Arg<"secret", Secret>>;
};

// AccountUser::deleteSecret
template <> struct Call<61> : Stream<FileProgressEvent> {
    using Args =
        Wire<HandleArg<AccountUser>, SinkArg, Arg<"folder", Summary>, Arg<"secretId", QUuid>>;
};

// AccountUser::documentExistsInFolder
template <> struct Call<63> : Async<bool> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folderId", QUuid>, Arg<"name", QString>,
                      Arg<"secretId", std::optional<QUuid>>>;
};

// AccountUser::downloadFile
template <> struct Call<64> : Async<QByteArray> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folderId", QUuid>, Arg<"secretId", QUuid>,
                      Arg<"fileName", QString>>;
};

// AccountUser::fileLocation
template <> struct Call<72> : Async<QString> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folderId", QUuid>, Arg<"secretId", QUuid>,
                      Arg<"fileName", QString>>;
};

// AccountUser::loadAvatar
template <> struct Call<89> : Async<std::optional<QByteArray>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folder", Summary>, Arg<"secretId", QUuid>>;
};

// AccountUser::loadDocumentCount
template <> struct Call<90> : Async<DocumentCount> { using Args = Wire<HandleArg<AccountUser>>; };

// AccountUser::loadDocuments
template <> struct Call<91> : Async<std::vector<Document>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"views", std::vector<DocumentView>>,
                      Arg<"archive", std::optional<ArchiveFilter>>>;
};

// AccountUser::lookupSecretTypeInfo
template <> struct Call<96> : Async<std::optional<SecretType>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folderId", QUuid>, Arg<"secretId", QUuid>>;
};

// AccountUser::moveSecret
template <> struct Call<98> : Stream<FileProgressEvent> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg, Arg<"from", Summary>, Arg<"to", Summary>,
                      Arg<"secretId", QUuid>>;
};

// AccountUser::queryMap
template <> struct Call<101> : Async<std::vector<Document>> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"query", QString>, Arg<"filter", QueryFilter>>;
};

// AccountUser::readSecret
template <> struct Call<104> : Async<SecretData> {
    using Args = Wire<HandleArg<AccountUser>, Arg<"folder", Summary>, Arg<"secretId", QUuid>>;
};

// AccountUser::unarchiveSecret
template <> struct Call<131> : Stream<FileProgressEvent> {
    using Args = Wire<HandleArg<AccountUser>, SinkArg, Arg<"folder", Summary>,
                      Arg<"secretId", QUuid>, Arg<"meta", SecretMeta>>;
};

// AccountUser::updateSecret
template <> struct Call<132> : Stream<FileProgressEvent> {
    using Args =
        Wire<HandleArg<AccountUser>, SinkArg, Arg<"folder", Summary>, Arg<"secretId", QUuid>,
             Arg<"meta", SecretMeta>, Arg<"secret", std::optional<Secret>>,
             Arg<"destination", std::optional<Summary>>>;
};

} // namespace tvm::calls
