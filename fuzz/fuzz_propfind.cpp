// libFuzzer target for the listing a WebDAV server answers a PROPFIND of
// depth 1 with: any reply must give names or be refused with SyncError,
// and every name given is one plain name directly inside the collection.

#include "sync/SyncError.h"
#include "sync/WebDavTransport.h"

#include <cstdint>
#include <cstdlib>

using tvmcore::SyncError;
using tvmcore::WebDavTransport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    // The prefix of a server's log folder, as list() asks for it.
    static const QString prefix = QStringLiteral("/dav/tvm/0x8e5b2c1d/log/");
    QStringList names;
    try {
        names = WebDavTransport::namesInListing(body, prefix);
    } catch (const SyncError &) {
        return 0;
    }
    for (const QString &name : names)
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            abort();
    return 0;
}
