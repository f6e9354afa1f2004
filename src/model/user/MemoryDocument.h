#pragma once

#include "ffi/api/types/Document.h"

#include <QObject>

#include <memory>

class MemoryDocument;

// Where every row announces its own changes (its document replaced, its
// selection moved), so that a list of a hundred thousand rows costs one
// object and one connection per view instead of one per row. Rows change
// on the GUI thread only.
class MemoryDocumentChanges : public QObject {
    Q_OBJECT
public:
    static MemoryDocumentChanges &instance();

signals:
    void rowChanged(const MemoryDocument *row);

private:
    MemoryDocumentChanges() = default;
};

// One row of a document list: an index entry and whether it is the row
// highlighted in the list. Rows are shared, so that a row taken out of a
// list keeps showing its document while it animates out. A row is plain
// data: it may be made on any thread and handed to another.
class MemoryDocument {
public:
    explicit MemoryDocument(Document document) : _document(std::move(document)) {}
    MemoryDocument(const MemoryDocument &) = delete;
    MemoryDocument &operator=(const MemoryDocument &) = delete;

    const Document &document() const { return _document; }
    bool selected() const { return _selected; }

    // Both announce the row through MemoryDocumentChanges.
    void setDocument(Document document);
    void setSelected(bool selected);

private:
    Document _document;
    bool _selected = false;
};

using MemoryDocumentPtr = std::shared_ptr<MemoryDocument>;
