// libFuzzer target for manifest.json of account backup archives, the part
// read (with the header) before anything else is trusted. Any input must be
// refused with an ExchangeError or read into a manifest whose every entry
// name our layout allows; a manifest that reads must write back to one that
// reads the same.

#include "backup/BackupManifest.h"
#include "exchange/ExchangeError.h"

#include <cstdint>
#include <cstdlib>

using tvmcore::BackupManifest;
using tvmcore::ExchangeError;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    BackupManifest manifest;
    try {
        manifest =
            BackupManifest::read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const ExchangeError &) {
        return 0;
    }
    for (const BackupManifest::Entry &entry : manifest.entries)
        if (!BackupManifest::isEntryName(entry.name) || entry.sha256.size() != 32)
            abort();
    const BackupManifest again = BackupManifest::read(manifest.write());
    if (again.address != manifest.address || again.accountName != manifest.accountName ||
        again.time != manifest.time || !(again.identity == manifest.identity) ||
        again.folders != manifest.folders || again.entries.size() != manifest.entries.size())
        abort();
    for (size_t i = 0; i < manifest.entries.size(); ++i)
        if (again.entries[i].name != manifest.entries[i].name ||
            again.entries[i].size != manifest.entries[i].size ||
            again.entries[i].sha256 != manifest.entries[i].sha256)
            abort();
    return 0;
}
