// libFuzzer target for folder.json, the part of a folder file read before
// its password. Any input must be refused with an ExchangeError or read
// into a header whose costs are then judged without deriving anything; a
// header that reads must write back to one that reads the same.

#include "exchange/ExchangeError.h"
#include "exchange/FolderHeader.h"

#include <cstdint>
#include <cstdlib>

using tvmcore::ExchangeError;
using tvmcore::FolderHeader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FolderHeader header;
    try {
        header =
            FolderHeader::read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const ExchangeError &) {
        return 0;
    }
    (void)header.kdf.isPlausible();
    const FolderHeader again = FolderHeader::read(FolderHeader::write(header.folder, header.kdf));
    if (!(again.folder == header.folder) || again.kdf.salt != header.kdf.salt ||
        again.kdf.opsLimit != header.kdf.opsLimit || again.kdf.memLimit != header.kdf.memLimit)
        abort();
    return 0;
}
