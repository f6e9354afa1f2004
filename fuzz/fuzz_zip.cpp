// libFuzzer target for the ZIP reader that imports and restores open
// archives from outside with: any archive is listed and every entry read,
// or refused with ExchangeError; an entry name that could lead outside a
// folder never gets through, and no entry unpacks past the limits.

#include "exchange/ExchangeError.h"
#include "exchange/ZipReader.h"

#include <cstdint>
#include <cstdlib>

using tvmcore::ExchangeError;
using tvmcore::ZipReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const ZipReader::Limits limits{.maxEntries = 64, .maxEntryBytes = 1 << 20,
                                   .maxTotalBytes = 4 << 20};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ZipReader archive = ZipReader::fromBytes(bytes, limits);
        if (archive.names().size() > limits.maxEntries)
            abort();
        for (int64_t i = 0; i < archive.names().size(); ++i) {
            const QString &name = archive.names()[i];
            if (name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
                name.contains(QLatin1Char('\\')) ||
                name.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
                archive.indexOf(name) != i)
                abort();
            try {
                int64_t total = 0;
                archive.read(i, limits.maxEntryBytes, [&](QByteArrayView piece) {
                    total += piece.size();
                    if (total > limits.maxEntryBytes)
                        abort();
                });
            } catch (const ExchangeError &) {
                // One bad entry; the others are still read.
            }
        }
    } catch (const ExchangeError &) {
    }
    return 0;
}
