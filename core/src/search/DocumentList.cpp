#include "search/DocumentList.h"

#include "ffi/codec/ValueCodec.h"

#include <sodium.h>

namespace tvmcore {

void DocumentList::append(const QByteArray &encoded) {
    // The array's bytes stay where they are while the list holds a copy.
    _owned.push_back(encoded);
    _pieces.emplace_back(encoded.constData(), size_t(encoded.size()));
}

void DocumentList::append(const std::shared_ptr<const void> &block, std::string_view encoded) {
    if (_blocks.empty() || _blocks.back() != block)
        _blocks.push_back(block);
    _pieces.push_back(encoded);
}

void DocumentList::write(WireWriter &out) const {
    // A hundred thousand documents make an answer of megabytes: the writer
    // takes its final size at once instead of doubling (and copying) its
    // way there.
    size_t total = sizeof(int32_t);
    for (const std::string_view piece : _pieces)
        total += piece.size();
    out.reserve(qsizetype(total));
    out.writeCount(qsizetype(_pieces.size()));
    // Pieces that follow each other in memory go out in one copy.
    size_t i = 0;
    while (i < _pieces.size()) {
        const char *start = _pieces[i].data();
        size_t size = _pieces[i].size();
        for (++i; i < _pieces.size() && _pieces[i].data() == start + size; ++i)
            size += _pieces[i].size();
        out.writeRaw(start, qsizetype(size));
    }
}

std::vector<Document> DocumentList::decode() const {
    std::vector<Document> documents;
    documents.reserve(_pieces.size());
    for (const std::string_view piece : _pieces) {
        WireReader reader(reinterpret_cast<const uint8_t *>(piece.data()), qsizetype(piece.size()));
        documents.push_back(tvm::wire::read<Document>(reader));
    }
    return documents;
}

QByteArray DocumentList::encode(const Document &document) {
    WireWriter writer;
    tvm::wire::write(writer, document);
    // An array of the exact size: the index keeps one per secret, and the
    // writer's doubling leaves up to half of its array unused.
    QByteArray exact(reinterpret_cast<const char *>(writer.data()), writer.position());
    sodium_memzero(writer.data(), size_t(writer.capacity()));
    return exact;
}

} // namespace tvmcore
