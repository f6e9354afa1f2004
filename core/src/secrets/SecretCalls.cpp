#include "secrets/SecretCalls.h"

#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "crypto/CryptoError.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "files/FileError.h"
#include "secrets/SecretChangeStream.h"
#include "secrets/SecretFiles.h"
#include "secrets/SecretStore.h"

#include <new>

namespace tvmcore {
namespace {

using tvm::calls::Call;

// A folder a person keeps secrets in; the account's own folder is not one.
void requireUserFolder(const AccountSession &session, const QUuid &folderId) {
    for (const Summary &folder : session.folders())
        if (folder.id == folderId)
            return;
    throw AccountError(QStringLiteral("The folder is not part of the account."));
}

void registerChanges(CallRegistry &calls) {
    // createSecret
    calls.addStream<CallId::apiUserAccountUserCreateSecret>([](CallContext &ctx) {
        auto [account, sink, folder, meta, secret] = decodeCallArgs<Call<57>>(ctx);
        SecretChangeStream stream(*account, *sink);
        stream.takeFiles(secret);
        stream.commit([&, &folder = folder, &meta = meta, &secret = secret](SecretEditor &editor) {
            return editor.create(folder.id, meta, std::move(secret), stream.intake());
        });
    });

    // updateSecret: the destination only when the secret changes folder.
    calls.addStream<CallId::apiUserAccountUserUpdateSecret>([](CallContext &ctx) {
        auto [account, sink, folder, secretId, meta, secret, destination] =
            decodeCallArgs<Call<132>>(ctx);
        SecretChangeStream stream(*account, *sink);
        if (secret)
            stream.takeFiles(*secret);
        stream.commit([&, &folder = folder, &secretId = secretId, &meta = meta, &secret = secret,
                       &destination = destination](SecretEditor &editor) {
            return editor.update(folder.id, secretId, meta, std::move(secret),
                                 destination ? std::optional(destination->id) : std::nullopt,
                                 stream.intake());
        });
    });

    // moveSecret
    calls.addStream<CallId::apiUserAccountUserMoveSecret>([](CallContext &ctx) {
        const auto [account, sink, from, to, secretId] = decodeCallArgs<Call<98>>(ctx);
        SecretChangeStream stream(*account, *sink);
        stream.commit([&from = from, &to = to, &secretId = secretId](SecretEditor &editor) {
            return editor.move(from.id, to.id, secretId);
        });
    });

    // archiveSecret
    calls.addStream<CallId::apiUserAccountUserArchiveSecret>([](CallContext &ctx) {
        const auto [account, sink, folder, secretId] = decodeCallArgs<Call<48>>(ctx);
        SecretChangeStream stream(*account, *sink);
        stream.commit([&folder = folder, &secretId = secretId](SecretEditor &editor) {
            return editor.archive(folder.id, secretId);
        });
    });

    // unarchiveSecret: the stored record says where it goes back to; the
    // metadata the application sends is what is stored already.
    calls.addStream<CallId::apiUserAccountUserUnarchiveSecret>([](CallContext &ctx) {
        const auto [account, sink, folder, secretId, meta] = decodeCallArgs<Call<131>>(ctx);
        SecretChangeStream stream(*account, *sink);
        stream.commit([&folder = folder, &secretId = secretId](SecretEditor &editor) {
            return editor.unarchive(folder.id, secretId);
        });
    });

    // deleteSecret
    calls.addStream<CallId::apiUserAccountUserDeleteSecret>([](CallContext &ctx) {
        const auto [account, sink, folder, secretId] = decodeCallArgs<Call<61>>(ctx);
        SecretChangeStream stream(*account, *sink);
        stream.commit([&folder = folder, &secretId = secretId](SecretEditor &editor) {
            return editor.remove(folder.id, secretId);
        });
    });
}

void registerReads(CallRegistry &calls) {
    // readSecret
    calls.add<CallId::apiUserAccountUserReadSecret>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folder, secretId] = decodeCallArgs<Call<104>>(ctx);
        const std::shared_ptr<AccountSession> session = account->session();
        requireUserFolder(*session, folder.id);
        std::optional<SecretStore::Entry> entry =
            SecretStore(*session->database(), *session->keyring()).load(folder.id, secretId);
        if (!entry)
            throw AccountError(QStringLiteral("The secret does not exist in this folder."));
        encodeCallResult<Call<104>>(ctx, out,
                                    SecretData{.id = secretId,
                                               .meta = std::move(entry->meta),
                                               .secret = std::move(entry->record.secret)});
    });

    // documentExistsInFolder: names match exactly once trimmed.
    calls.add<CallId::apiUserAccountUserDocumentExistsInFolder>(
        [](CallContext &ctx, WireWriter &out) {
            const auto [account, folderId, name, leaveOut] = decodeCallArgs<Call<63>>(ctx);
            const std::shared_ptr<AccountSession> session = account->session();
            requireUserFolder(*session, folderId);
            const QString wanted = name.trimmed();
            bool taken = false;
            for (const auto &[id, meta] :
                 SecretStore(*session->database(), *session->keyring()).metas(folderId))
                taken = taken || (id != leaveOut && meta.label.trimmed() == wanted);
            encodeCallResult<Call<63>>(ctx, out, taken);
        });

    // lookupSecretTypeInfo: absent when the folder holds no such secret.
    calls.add<CallId::apiUserAccountUserLookupSecretTypeInfo>(
        [](CallContext &ctx, WireWriter &out) {
            const auto [account, folderId, secretId] = decodeCallArgs<Call<96>>(ctx);
            const std::shared_ptr<AccountSession> session = account->session();
            const std::optional<SecretMeta> meta =
                SecretStore(*session->database(), *session->keyring()).meta(folderId, secretId);
            encodeCallResult<Call<96>>(ctx, out, meta ? std::optional(meta->kind) : std::nullopt);
        });

    // downloadFile
    calls.add<CallId::apiUserAccountUserDownloadFile>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folderId, secretId, fileName] = decodeCallArgs<Call<64>>(ctx);
        const std::shared_ptr<AccountSession> session = account->session();
        SecretFiles::tidyOnce(*session);
        encodeCallResult<Call<64>>(ctx, out,
                                   SecretFiles(*session).download(folderId, secretId, fileName));
    });

    // fileLocation: the path whether or not the file is there; the
    // application checks that itself.
    calls.add<CallId::apiUserAccountUserFileLocation>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folderId, secretId, fileName] = decodeCallArgs<Call<72>>(ctx);
        const std::shared_ptr<AccountSession> session = account->session();
        SecretFiles::tidyOnce(*session);
        encodeCallResult<Call<72>>(ctx, out,
                                   SecretFiles(*session).location(folderId, secretId, fileName));
    });
}

} // namespace

void registerSecretCalls(CallRegistry &calls) {
    registerChanges(calls);
    registerReads(calls);
}

} // namespace tvmcore
