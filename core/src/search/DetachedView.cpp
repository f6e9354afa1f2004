#include "search/DetachedView.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireError.h"
#include "search/SearchIndex.h"
#include "search/SearchText.h"
#include "secrets/SecretRecord.h"

#include <algorithm>

namespace tvmcore {
namespace {

AccountError damagedHistory() {
    return AccountError(QStringLiteral("A secret in the folder's history is damaged."));
}

SecretMeta metaOf(const SecretAtCommit &secret) {
    try {
        WireReader reader(secret.meta.data(), qsizetype(secret.meta.size()));
        SecretMeta meta = tvm::wire::read<SecretMeta>(reader);
        if (!reader.atEnd())
            throw damagedHistory();
        return meta;
    } catch (const WireError &) {
        throw damagedHistory();
    }
}

SecretRecord recordOf(const SecretAtCommit &secret) {
    try {
        return SecretRecord::decode(secret.body.view());
    } catch (const WireError &) {
        throw damagedHistory();
    }
}

} // namespace

std::unique_ptr<DetachedView> DetachedView::open(const AccountSession &session,
                                                 const QUuid &folderId, const QString &commit) {
    const std::vector<Summary> folders = session.folders();
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const Summary &folder) { return folder.id == folderId; }))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
    const std::shared_ptr<AccountDatabase> db = session.database();
    const std::shared_ptr<AccountKeyring> keys = session.keyring();
    FolderAtCommit state = FolderHistory(*db, *keys).stateAt(folderId, commit);

    std::unique_ptr<DetachedView> view(new DetachedView());
    view->_secrets = std::move(state.secrets);
    for (const SecretAtCommit &secret : view->_secrets) {
        const SecretMeta meta = metaOf(secret);
        if (meta.kind == SecretType::contact) {
            const SecretRecord record = recordOf(secret);
            view->_documents.push_back(
                SearchIndex::documentOf(folderId, secret.id, meta, &record.secret));
        } else {
            view->_documents.push_back(SearchIndex::documentOf(folderId, secret.id, meta, nullptr));
        }
    }
    std::sort(
        view->_documents.begin(), view->_documents.end(), [](const Document &a, const Document &b) {
            const int order =
                SearchText::compare(SearchText::sortKey(a.meta.label),
                                    SearchText::sortKey(b.meta.label));
            return order != 0 ? order < 0 : a.secretId < b.secretId;
        });
    return view;
}

DetachedView::~DetachedView() {
    for (Document &document : _documents) {
        SearchText::wipe(document.meta.label);
        for (QString &tag : document.meta.tags)
            SearchText::wipe(tag);
    }
}

SecretData DetachedView::read(const QUuid &secretId) const {
    const auto found = std::find_if(_secrets.begin(), _secrets.end(),
                                    [&](const SecretAtCommit &s) { return s.id == secretId; });
    if (found == _secrets.end())
        throw AccountError(QStringLiteral("The secret is not part of the folder at that time."));
    return SecretData{.id = secretId, .meta = metaOf(*found), .secret = recordOf(*found).secret};
}

} // namespace tvmcore
