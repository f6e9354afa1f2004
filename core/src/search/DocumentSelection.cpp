#include "search/DocumentSelection.h"

#include <algorithm>

namespace tvmcore {
namespace {

template <typename T> bool holds(const std::vector<T> &list, const T &value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

DocumentSelection::DocumentSelection(const std::vector<DocumentView> &views,
                                     const std::optional<ArchiveFilter> &archive)
    : _views(views), _identifiers(views.size()) {
    if (archive && !archive->includeDocuments)
        _leftOut = archive->archiveId;
    std::vector<std::pair<QUuid, QUuid>> named;
    bool allNamed = true;
    for (size_t i = 0; i < views.size(); ++i) {
        const DocumentView_Documents *documents = views[i].as<DocumentView_Documents>();
        if (!documents) {
            allNamed = false;
            continue;
        }
        for (const QUuid &id : documents->identifiers) {
            _identifiers[i].insert(id);
            named.emplace_back(documents->vaultId, id);
        }
    }
    if (allNamed)
        _named = std::move(named);
}

bool DocumentSelection::selects(const Document &document) const {
    if (_leftOut && document.folderId == *_leftOut)
        return false;
    for (size_t i = 0; i < _views.size(); ++i) {
        if (const auto *documents = _views[i].as<DocumentView_Documents>()) {
            if (document.folderId == documents->vaultId &&
                _identifiers[i].contains(document.secretId))
                return true;
        } else if (selectedBy(_views[i], document)) {
            return true;
        }
    }
    return false;
}

bool DocumentSelection::selectedBy(const DocumentView &view, const Document &document) const {
    const SecretMeta &meta = document.meta;
    return std::visit(
        tvm::Overloaded{
            [&](const DocumentView_All &all) {
                return !all.ignoredTypes || !holds(*all.ignoredTypes, meta.kind);
            },
            [&](const DocumentView_Vault &vault) { return document.folderId == vault.field0; },
            [&](const DocumentView_TypeId &type) { return meta.kind == type.field0; },
            [&](const DocumentView_Favorites &) { return meta.favorite; },
            [&](const DocumentView_Tags &tags) {
                return std::any_of(meta.tags.begin(), meta.tags.end(),
                                   [&](const QString &tag) { return holds(tags.field0, tag); });
            },
            [&](const DocumentView_Contact &contact) {
                if (meta.kind != SecretType::contact)
                    return false;
                if (!contact.includeTypes)
                    return true;
                return document.extra.contactType &&
                       holds(*contact.includeTypes, *document.extra.contactType);
            },
            [&](const DocumentView_Documents &) { return false; },
        },
        view);
}

} // namespace tvmcore
