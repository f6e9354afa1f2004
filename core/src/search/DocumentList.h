#pragma once

#include "ffi/api/types/Document.h"

#include <QByteArray>

#include <memory>
#include <string_view>
#include <vector>

class WireWriter;

namespace tvmcore {

// Documents as the index answers them: each already in its wire encoding,
// shared with the index, so that a long answer costs a copy of bytes
// rather than an encoding per document. An encoding is either an array of
// its own or a piece of a block that the list keeps alive (the index lays
// every encoding out in label order, so that a long answer copies runs of
// neighbouring bytes).
class DocumentList {
public:
    void append(const QByteArray &encoded);
    // A piece of `block`, which the list holds while it lives.
    void append(const std::shared_ptr<const void> &block, std::string_view encoded);
    void reserve(size_t count) { _pieces.reserve(count); }
    size_t size() const { return _pieces.size(); }
    bool empty() const { return _pieces.empty(); }

    // As the shared codec writes a list of documents: the count, then each.
    void write(WireWriter &out) const;
    std::vector<Document> decode() const;

    static QByteArray encode(const Document &document);

private:
    std::vector<std::string_view> _pieces; // in answer order
    std::vector<QByteArray> _owned;        // what pieces of own arrays point into
    std::vector<std::shared_ptr<const void>> _blocks; // what other pieces point into
};

} // namespace tvmcore
