#pragma once

#include "crypto/KdfParameters.h"
#include "ffi/api/types/Summary.h"

#include <QByteArray>

namespace tvmcore {

// folder.json of a folder file, the one part read before its password:
// format tag, version, the folder's summary and the key derivation's
// parameters. Reading it trusts nothing; failures throw ExchangeError.
class FolderHeader {
public:
    static constexpr auto kFormat = "tolven-marrisca-folder";
    static constexpr int kVersion = 1;

    Summary folder;
    KdfParameters kdf;
    QByteArray bytes; // exactly as stored: the payload is bound to them

    static QByteArray write(const Summary &folder, const KdfParameters &kdf);
    static FolderHeader read(const QByteArray &bytes);
};

} // namespace tvmcore
