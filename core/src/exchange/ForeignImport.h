#pragma once

#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/Summary.h"
#include "secrets/SecretEditor.h"

#include <cstdint>
#include <vector>

namespace tvmcore {

class AccountSession;

// Imports another password manager's export: the whole file is read and
// mapped first, then stored in one transaction into a new folder. A file
// that cannot be read in full stores nothing.
class ForeignImport {
public:
    static constexpr int64_t kMaxCsvBytes = int64_t(64) << 20;
    static constexpr int64_t kMaxArchiveBytes = int64_t(256) << 20;

    explicit ForeignImport(AccountSession &session) : _session(session) {}

    // The new folder. Throws ExchangeError, FileError or AccountError.
    Summary run(const ImportTarget &target);

    // The secrets the file maps to, nothing stored. Throws as run().
    static std::vector<SecretEditor::NewSecret> read(ImportFormat format, const QString &path);

private:
    AccountSession &_session;
};

} // namespace tvmcore
