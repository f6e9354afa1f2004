/*
 * Changes a row's document or selection, then announces the row through one process-wide object.
 */
#include "model/user/MemoryDocument.h"

#include <utility>

MemoryDocumentChanges &MemoryDocumentChanges::instance() {
    // Never destroyed: views may still disconnect from it at exit.
    static MemoryDocumentChanges &changes = *new MemoryDocumentChanges;
    return changes;
}

void MemoryDocument::setDocument(Document document) {
    _document = std::move(document);
    // Emitted after the assignment, so that directly connected slots read the new document.
    emit MemoryDocumentChanges::instance().rowChanged(this);
}

void MemoryDocument::setSelected(bool selected) {
    _selected = selected;
    emit MemoryDocumentChanges::instance().rowChanged(this);
}
