#include "secrets/SecretCalls.h"

#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "crypto/CryptoError.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallRegistry.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "ffi/codec/ValueCodec.h"
#include "files/FileError.h"
#include "secrets/SecretChangeStream.h"
#include "secrets/SecretFiles.h"
#include "secrets/SecretStore.h"

#include <new>

namespace tvmcore {
namespace {

// The account's and the files' own failures are sentences for the person;
// they travel as the call's error.
template <typename Body> void translated(const Body &body) {
    try {
        body();
    } catch (const AccountError &e) {
        throw CallFailure(e.message());
    } catch (const FileError &e) {
        throw CallFailure(e.message());
    } catch (const CryptoError &e) {
        throw CallFailure(e.message());
    } catch (const std::bad_alloc &) {
        throw CallFailure(QStringLiteral("There is not enough memory for the secret."));
    }
}

CallHandler secretCall(CallHandler handler) {
    return [handler = std::move(handler)](CallContext &ctx, WireWriter &out) {
        translated([&] { handler(ctx, out); });
    };
}

using ChangeHandler = std::function<void(CallContext &ctx, SecretChangeStream &stream)>;

StreamHandler changeStream(ChangeHandler handler) {
    return [handler = std::move(handler)](CallContext &ctx) {
        translated([&] {
            SecretChangeStream stream(ctx);
            handler(ctx, stream);
        });
    };
}

// A folder a person keeps secrets in; the account's own folder is not one.
void requireUserFolder(const AccountSession &session, const QUuid &folderId) {
    for (const Summary &folder : session.folders())
        if (folder.id == folderId)
            return;
    throw AccountError(QStringLiteral("The folder is not part of the account."));
}

void registerChanges(CallRegistry &calls) {
    // createSecret
    calls.addStream(57, changeStream([](CallContext &ctx, SecretChangeStream &stream) {
                        const auto folder = tvm::wire::read<Summary>(ctx.args());
                        const auto meta = tvm::wire::read<SecretMeta>(ctx.args());
                        auto secret = tvm::wire::read<Secret>(ctx.args());
                        stream.takeFiles(secret);
                        stream.commit([&](SecretEditor &editor) {
                            return editor.create(folder.id, meta, std::move(secret),
                                                 stream.intake());
                        });
                    }));

    // updateSecret: the destination only when the secret changes folder.
    calls.addStream(
        132, changeStream([](CallContext &ctx, SecretChangeStream &stream) {
            const auto folder = tvm::wire::read<Summary>(ctx.args());
            const auto secretId = tvm::wire::read<QUuid>(ctx.args());
            const auto meta = tvm::wire::read<SecretMeta>(ctx.args());
            auto secret = tvm::wire::read<std::optional<Secret>>(ctx.args());
            const auto destination = tvm::wire::read<std::optional<Summary>>(ctx.args());
            if (secret)
                stream.takeFiles(*secret);
            stream.commit([&](SecretEditor &editor) {
                return editor.update(folder.id, secretId, meta, std::move(secret),
                                     destination ? std::optional(destination->id) : std::nullopt,
                                     stream.intake());
            });
        }));

    // moveSecret
    calls.addStream(98, changeStream([](CallContext &ctx, SecretChangeStream &stream) {
                        const auto from = tvm::wire::read<Summary>(ctx.args());
                        const auto to = tvm::wire::read<Summary>(ctx.args());
                        const auto secretId = tvm::wire::read<QUuid>(ctx.args());
                        stream.commit([&](SecretEditor &editor) {
                            return editor.move(from.id, to.id, secretId);
                        });
                    }));

    // archiveSecret
    calls.addStream(48, changeStream([](CallContext &ctx, SecretChangeStream &stream) {
                        const auto folder = tvm::wire::read<Summary>(ctx.args());
                        const auto secretId = tvm::wire::read<QUuid>(ctx.args());
                        stream.commit([&](SecretEditor &editor) {
                            return editor.archive(folder.id, secretId);
                        });
                    }));

    // unarchiveSecret: the stored record says where it goes back to; the
    // metadata the application sends is what is stored already.
    calls.addStream(131, changeStream([](CallContext &ctx, SecretChangeStream &stream) {
                        const auto folder = tvm::wire::read<Summary>(ctx.args());
                        const auto secretId = tvm::wire::read<QUuid>(ctx.args());
                        tvm::wire::read<SecretMeta>(ctx.args());
                        stream.commit([&](SecretEditor &editor) {
                            return editor.unarchive(folder.id, secretId);
                        });
                    }));

    // deleteSecret
    calls.addStream(
        61, changeStream([](CallContext &ctx, SecretChangeStream &stream) {
            const auto folder = tvm::wire::read<Summary>(ctx.args());
            const auto secretId = tvm::wire::read<QUuid>(ctx.args());
            stream.commit([&](SecretEditor &editor) { return editor.remove(folder.id, secretId); });
        }));
}

void registerReads(CallRegistry &calls) {
    // readSecret
    calls.add(
        104, secretCall([](CallContext &ctx, WireWriter &out) {
            const auto folder = tvm::wire::read<Summary>(ctx.args());
            const auto secretId = tvm::wire::read<QUuid>(ctx.args());
            const std::shared_ptr<AccountSession> session = ctx.receiver<CoreAccount>().session();
            requireUserFolder(*session, folder.id);
            std::optional<SecretStore::Entry> entry =
                SecretStore(*session->database(), *session->keyring()).load(folder.id, secretId);
            if (!entry)
                throw AccountError(QStringLiteral("The secret does not exist in this folder."));
            tvm::wire::write(out, SecretData{.id = secretId,
                                             .meta = std::move(entry->meta),
                                             .secret = std::move(entry->record.secret)});
        }));

    // documentExistsInFolder: names match exactly once trimmed.
    calls.add(63, secretCall([](CallContext &ctx, WireWriter &out) {
                  const auto folderId = tvm::wire::read<QUuid>(ctx.args());
                  const QString name = ctx.args().readText().trimmed();
                  const auto leaveOut = tvm::wire::read<std::optional<QUuid>>(ctx.args());
                  const std::shared_ptr<AccountSession> session =
                      ctx.receiver<CoreAccount>().session();
                  requireUserFolder(*session, folderId);
                  bool taken = false;
                  for (const auto &[id, meta] :
                       SecretStore(*session->database(), *session->keyring()).metas(folderId))
                      taken = taken || (id != leaveOut && meta.label.trimmed() == name);
                  out.writeBool(taken);
              }));

    // lookupSecretTypeInfo: absent when the folder holds no such secret.
    calls.add(
        96, secretCall([](CallContext &ctx, WireWriter &out) {
            const auto folderId = tvm::wire::read<QUuid>(ctx.args());
            const auto secretId = tvm::wire::read<QUuid>(ctx.args());
            const std::shared_ptr<AccountSession> session = ctx.receiver<CoreAccount>().session();
            const std::optional<SecretMeta> meta =
                SecretStore(*session->database(), *session->keyring()).meta(folderId, secretId);
            tvm::wire::write(out, meta ? std::optional(meta->kind) : std::nullopt);
        }));

    // downloadFile
    calls.add(64, secretCall([](CallContext &ctx, WireWriter &out) {
                  const auto folderId = tvm::wire::read<QUuid>(ctx.args());
                  const auto secretId = tvm::wire::read<QUuid>(ctx.args());
                  const QString fileName = ctx.args().readText();
                  const std::shared_ptr<AccountSession> session =
                      ctx.receiver<CoreAccount>().session();
                  SecretFiles::tidyOnce(*session);
                  out.writeBytes(SecretFiles(*session).download(folderId, secretId, fileName));
              }));

    // fileLocation: the path whether or not the file is there; the
    // application checks that itself.
    calls.add(72, secretCall([](CallContext &ctx, WireWriter &out) {
                  const auto folderId = tvm::wire::read<QUuid>(ctx.args());
                  const auto secretId = tvm::wire::read<QUuid>(ctx.args());
                  const QString fileName = ctx.args().readText();
                  const std::shared_ptr<AccountSession> session =
                      ctx.receiver<CoreAccount>().session();
                  SecretFiles::tidyOnce(*session);
                  out.writeText(SecretFiles(*session).location(folderId, secretId, fileName));
              }));
}

} // namespace

void registerSecretCalls(CallRegistry &calls) {
    registerChanges(calls);
    registerReads(calls);
}

} // namespace tvmcore
