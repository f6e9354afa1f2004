#pragma once

#include "ffi/api/types/ArchiveFilter.h"
#include "ffi/api/types/Document.h"
#include "ffi/api/types/DocumentView.h"

#include <QSet>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace tvmcore {

// Which documents a list asks for: those that any of its views selects,
// less the archive folder's when the archive filter leaves them out. A
// `tags` view selects the documents that carry any of its tags.
class DocumentSelection {
public:
    DocumentSelection(const std::vector<DocumentView> &views,
                      const std::optional<ArchiveFilter> &archive);

    bool selects(const Document &document) const;

    // When every view names its documents (a changed secret fetched alone,
    // a group's members): their folder and secret ids, so that they are
    // looked up rather than searched for.
    const std::optional<std::vector<std::pair<QUuid, QUuid>>> &named() const { return _named; }

private:
    bool selectedBy(const DocumentView &view, const Document &document) const;

    std::vector<DocumentView> _views;
    std::optional<QUuid> _leftOut;
    // The ids each `documents` view names, by view position.
    std::vector<QSet<QUuid>> _identifiers;
    std::optional<std::vector<std::pair<QUuid, QUuid>>> _named;
};

} // namespace tvmcore
