#include "model/user/MemoryDocument.h"

#include <utility>

MemoryDocument::MemoryDocument(Document document, QObject *parent)
    : Notifier(parent), _document(std::move(document)) {}

void MemoryDocument::setDocument(Document document) {
    _document = std::move(document);
    notifyListeners();
}

void MemoryDocument::setSelected(bool selected) {
    _selected = selected;
    notifyListeners();
}
