#include "search/DocumentList.h"

#include "ffi/codec/ValueCodec.h"

namespace tvmcore {

void DocumentList::write(WireWriter &out) const {
    out.writeCount(qsizetype(_encoded.size()));
    for (const QByteArray &document : _encoded)
        out.writeRaw(document.constData(), document.size());
}

std::vector<Document> DocumentList::decode() const {
    std::vector<Document> documents;
    documents.reserve(_encoded.size());
    for (const QByteArray &document : _encoded) {
        WireReader reader(document);
        documents.push_back(tvm::wire::read<Document>(reader));
    }
    return documents;
}

QByteArray DocumentList::encode(const Document &document) {
    WireWriter writer;
    tvm::wire::write(writer, document);
    return writer.takeOwned();
}

} // namespace tvmcore
