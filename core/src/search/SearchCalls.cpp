#include "search/SearchCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "search/AccountSearch.h"
#include "search/AvatarPhoto.h"
#include "search/DetachedView.h"
#include "search/SearchIndex.h"
#include "secrets/SecretStore.h"

#include <algorithm>

namespace tvmcore {
namespace {

using tvm::calls::Call;

void requireFolder(const AccountSession &session, const QUuid &folderId) {
    const std::vector<Summary> folders = session.folders();
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const Summary &folder) { return folder.id == folderId; }))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
}

// The lists of calls 91 and 101 are written from the index's own
// encodings (DocumentList), in the codec's list form.
void registerIndexCalls(CallRegistry &calls) {
    // loadDocuments
    calls.add<CallId::apiUserAccountUserLoadDocuments>([](CallContext &ctx, WireWriter &out) {
        const auto [account, views, archive] = decodeCallArgs<Call<91>>(ctx);
        const auto session = account->session();
        AccountSearch::index(*session)->documents(views, archive).write(out);
    });

    // loadDocumentCount
    calls.add<CallId::apiUserAccountUserLoadDocumentCount>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<90>>(ctx);
        const auto session = account->session();
        encodeCallResult<Call<90>>(ctx, out,
                                   AccountSearch::index(*session)->counts(session->folders()));
    });

    // queryMap
    calls.add<CallId::apiUserAccountUserQueryMap>([](CallContext &ctx, WireWriter &out) {
        const auto [account, query, filter] = decodeCallArgs<Call<101>>(ctx);
        const auto session = account->session();
        AccountSearch::index(*session)->query(query, filter).write(out);
    });

    // loadAvatar: absent for a contact without an inline photo.
    calls.add<CallId::apiUserAccountUserLoadAvatar>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folder, secretId] = decodeCallArgs<Call<89>>(ctx);
        const auto session = account->session();
        requireFolder(*session, folder.id);
        const std::optional<SecretStore::Entry> entry =
            SecretStore(*session->database(), *session->keyring()).load(folder.id, secretId);
        if (!entry)
            throw AccountError(QStringLiteral("The secret does not exist in this folder."));
        encodeCallResult<Call<89>>(ctx, out, AvatarPhoto::of(entry->record.secret));
    });
}

void registerTimeTravelCalls(CallRegistry &calls) {
    // openDetachedView: replaces a view left open.
    calls.add<CallId::apiUserAccountUserOpenDetachedView>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folder, commit] = decodeCallArgs<Call<100>>(ctx);
        const auto session = account->session();
        std::shared_ptr<DetachedView> view = DetachedView::open(*session, folder.id, commit);
        encodeCallResult<Call<100>>(ctx, out, view->documents());
        AccountSearch::openDetached(*session, std::move(view));
    });

    // readDetachedSecret
    calls.add<CallId::apiUserAccountUserReadDetachedSecret>([](CallContext &ctx, WireWriter &out) {
        const auto [account, secretId] = decodeCallArgs<Call<103>>(ctx);
        const auto session = account->session();
        const std::shared_ptr<DetachedView> view = AccountSearch::detached(*session);
        if (!view)
            throw AccountError(QStringLiteral("No earlier state of a folder is open."));
        encodeCallResult<Call<103>>(ctx, out, view->read(secretId));
    });

    // closeDetachedView: reports no failure; without a session or a view
    // there is nothing to close.
    calls.add<CallId::apiUserAccountUserCloseDetachedView>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<54>>(ctx);
        try {
            AccountSearch::closeDetached(*account->session());
        } catch (const std::exception &) {
        }
    });
}

} // namespace

void registerSearchCalls(CallRegistry &calls) {
    registerIndexCalls(calls);
    registerTimeTravelCalls(calls);
}

} // namespace tvmcore
