#pragma once

#include "ffi/api/types/ImportResult.h"
#include "ffi/api/types/ImportTarget.h"
#include "ffi/api/types/Summary.h"
#include "secrets/SecretEditor.h"

#include <cstdint>
#include <vector>

namespace tvmcore {

class AccountSession;

// Imports another password manager's export: the whole file is read and
// mapped first, then stored in one transaction into a new folder. A row
// that cannot be read is left out and named by its line; a file that cannot
// be read as a table, or has no readable row, stores nothing. The file's
// tags join the account's: one that differs from the account's only in
// letter case is stored in the account's spelling.
class ForeignImport {
public:
    // The secrets a file maps to, and the rows left out.
    struct Mapped {
        std::vector<SecretEditor::NewSecret> secrets;
        std::vector<ImportSkippedRow> skipped;
    };

    static constexpr int64_t kMaxCsvBytes = int64_t(64) << 20;
    static constexpr int64_t kMaxArchiveBytes = int64_t(256) << 20;

    explicit ForeignImport(AccountSession &session) : _session(session) {}

    // The new folder and the rows left out. Throws ExchangeError, FileError
    // or AccountError.
    ImportResult run(const ImportTarget &target);

    // What the file maps to, nothing stored; a tag that differs from one of
    // `accountTags` only in letter case takes its spelling. Throws as run().
    static Mapped read(ImportFormat format, const QString &path,
                       const std::vector<QString> &accountTags = {});

    // The sentence that names the rows left out; empty when there are none.
    static QString noticeOf(const std::vector<ImportSkippedRow> &skipped);

private:
    AccountSession &_session;
};

} // namespace tvmcore
