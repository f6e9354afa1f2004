#pragma once

#include "ffi/api/types/Document.h"
#include "model/Notifier.h"

#include <memory>

// One row of a document list: an index entry and whether it is the row
// highlighted in the list. Rows are shared, so that a row taken out of a
// list keeps showing its document while it animates out.
class MemoryDocument : public Notifier {
    Q_OBJECT
public:
    explicit MemoryDocument(Document document, QObject *parent = nullptr);

    const Document &document() const { return _document; }
    bool selected() const { return _selected; }

    // Both notify the row's own listeners.
    void setDocument(Document document);
    void setSelected(bool selected);

private:
    Document _document;
    bool _selected = false;
};

using MemoryDocumentPtr = std::shared_ptr<MemoryDocument>;
