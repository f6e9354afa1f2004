#pragma once

#include "ffi/api/types/Document.h"

#include <QByteArray>

#include <vector>

class WireWriter;

namespace tvmcore {

// Documents as the index answers them: each already in its wire encoding,
// shared with the index, so that a long answer costs a copy of bytes
// rather than an encoding per document.
class DocumentList {
public:
    void append(const QByteArray &encoded) { _encoded.push_back(encoded); }
    void reserve(size_t count) { _encoded.reserve(count); }
    size_t size() const { return _encoded.size(); }
    bool empty() const { return _encoded.empty(); }

    // As the shared codec writes a list of documents: the count, then each.
    void write(WireWriter &out) const;
    std::vector<Document> decode() const;

    static QByteArray encode(const Document &document);

private:
    std::vector<QByteArray> _encoded;
};

} // namespace tvmcore
