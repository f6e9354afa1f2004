// libFuzzer target for the imports of other programs' exports: the first
// byte picks the program (the CSV dialects and the ZIP archive of
// Dashlane), the rest is the file as chosen. Any file is mapped into new
// secrets or refused with ExchangeError or FileError, nothing else; every
// mapped secret has a label.

#include "FuzzFile.h"

#include "exchange/ExchangeError.h"
#include "exchange/ForeignImport.h"
#include "files/FileError.h"

#include <cstdint>
#include <cstdlib>

using namespace tvmcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const ImportFormat format =
        tvm::enumValues<ImportFormat>()[data[0] % tvm::enumCount<ImportFormat>()];
    const QString path = tvm::fuzz::inputFile(
        QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    try {
        const ForeignImport::Mapped mapped = ForeignImport::read(format, path);
        for (const SecretEditor::NewSecret &secret : mapped.secrets)
            if (secret.meta.label.isEmpty())
                abort();
        for (const ImportSkippedRow &row : mapped.skipped)
            if (row.line == 0 || row.reason.isEmpty())
                abort();
        (void)ForeignImport::noticeOf(mapped.skipped);
    } catch (const ExchangeError &) {
    } catch (const FileError &) {
    }
    return 0;
}
