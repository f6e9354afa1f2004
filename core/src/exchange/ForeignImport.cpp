#include "exchange/ForeignImport.h"

#include "account/AccountError.h"
#include "corelib_abi.h"
#include "exchange/CsvImports.h"
#include "exchange/CsvReader.h"
#include "exchange/DashlaneImport.h"
#include "exchange/ExchangeError.h"
#include "exchange/ImportBuilder.h"
#include "exchange/ZipReader.h"
#include "files/SourceFile.h"
#include "search/AccountSearch.h"
#include "search/SearchIndex.h"

namespace tvmcore {
namespace {

QByteArray readCsvFile(const QString &path) {
    SourceFile file(path);
    if (file.size() > uint64_t(ForeignImport::kMaxCsvBytes))
        throw ExchangeError(QStringLiteral(CORELIB_IMPORT_FILE_TOO_LARGE));
    QByteArray bytes(qsizetype(file.size()) + 1, Qt::Uninitialized);
    // One byte more than it claimed shows a file that grew meanwhile.
    const size_t read = file.read(reinterpret_cast<uint8_t *>(bytes.data()), size_t(bytes.size()));
    if (read > file.size())
        throw ExchangeError(QStringLiteral(CORELIB_IMPORT_FILE_CHANGED));
    bytes.truncate(qsizetype(read));
    return bytes;
}

// The file's table; its faulty rows are left for the caller to name.
CsvTable tableOf(const QByteArray &bytes, CsvReader::Options options,
                 const QString &fileName = {}) {
    const auto refusal = [&](const char *whole, const char *entry) {
        return ExchangeError(fileName.isEmpty() ? QString::fromLatin1(whole)
                                                : QString::fromLatin1(entry).arg(fileName));
    };
    if (bytes.isEmpty())
        throw refusal(CORELIB_IMPORT_FILE_EMPTY, CORELIB_IMPORT_ENTRY_EMPTY);
    // No text export holds a NUL byte; a list of broken lines would only
    // confuse the person who picked a binary file.
    if (bytes.contains('\0'))
        throw refusal(CORELIB_IMPORT_FILE_NOT_TEXT, CORELIB_IMPORT_ENTRY_NOT_TEXT);
    CsvTable table = CsvReader::read(bytes, options);
    if (table.fatal) {
        const QString rows = CsvReader::describe({*table.fatal});
        throw ExchangeError(
            fileName.isEmpty()
                ? QStringLiteral(CORELIB_IMPORT_ROWS_REFUSED).arg(rows)
                : QStringLiteral(CORELIB_IMPORT_ENTRY_ROWS_REFUSED).arg(fileName, rows));
    }
    if (table.header.isEmpty())
        throw refusal(CORELIB_IMPORT_FILE_EMPTY, CORELIB_IMPORT_ENTRY_EMPTY);
    return table;
}

void skip(const CsvTable &table, const QString &fileName, std::vector<ImportSkippedRow> &skipped) {
    for (const CsvProblem &problem : table.problems)
        skipped.push_back(ImportSkippedRow{
            .file = fileName, .line = uint64_t(problem.line), .reason = problem.reason});
}

[[noreturn]] void notAnExport(const QString &program) {
    throw ExchangeError(QStringLiteral(CORELIB_NOT_AN_EXPORT).arg(program));
}

void readDashlane(const QString &path, ImportBuilder &builder,
                  std::vector<ImportSkippedRow> &skipped) {
    ZipReader archive =
        ZipReader::open(path, ZipReader::Limits{.maxEntries = 1000,
                                                .maxEntryBytes = ForeignImport::kMaxCsvBytes,
                                                .maxTotalBytes = ForeignImport::kMaxArchiveBytes});
    int csvFiles = 0;
    int64_t rows = 0;
    for (int64_t i = 0; i < archive.names().size(); ++i) {
        const QString name = archive.names()[i];
        const QString base = name.section(QLatin1Char('/'), -1).toLower();
        if (!base.endsWith(QStringLiteral(".csv")) || base.size() <= 4)
            continue;
        ++csvFiles;
        const QByteArray bytes = archive.read(i, ForeignImport::kMaxCsvBytes);
        if (bytes.isEmpty())
            continue; // a kind of entry the person has none of
        builder.addInput(bytes.size());
        const CsvTable table = tableOf(bytes, CsvReader::Options{}, base);
        if (!DashlaneImport::knows(base, table.header))
            notAnExport(QStringLiteral("Dashlane"));
        rows += int64_t(table.rows.size() + table.problems.size());
        if (rows > CsvReader::kMaxRows)
            throw ExchangeError(QStringLiteral(CORELIB_IMPORT_ARCHIVE_TOO_MANY_ROWS));
        DashlaneImport::map(base, table, builder);
        skip(table, base, skipped);
    }
    if (csvFiles == 0)
        throw ExchangeError(
            QStringLiteral(CORELIB_IMPORT_NO_CSV_IN_ARCHIVE).arg(QStringLiteral("Dashlane")));
}

// "line 3: …; credentials.csv line 9: …", at most CsvReader::kMaxProblems
// of them, then how many more.
QString rowsOf(const std::vector<ImportSkippedRow> &skipped) {
    QStringList parts;
    for (size_t i = 0; i < skipped.size() && i < CsvReader::kMaxProblems; ++i) {
        const ImportSkippedRow &row = skipped[i];
        const QString where = row.file.isEmpty() ? QString() : row.file + QLatin1Char(' ');
        parts.push_back(QStringLiteral("%1line %2: %3").arg(where).arg(row.line).arg(row.reason));
    }
    QString text = parts.join(QStringLiteral("; "));
    if (skipped.size() > CsvReader::kMaxProblems)
        text += QStringLiteral("; and %1 more").arg(skipped.size() - CsvReader::kMaxProblems);
    return text;
}

} // namespace

ForeignImport::Mapped ForeignImport::read(ImportFormat format, const QString &path,
                                          const std::vector<QString> &accountTags) {
    ImportBuilder builder;
    builder.knowTags(accountTags);
    Mapped mapped;
    if (format == ImportFormat::dashlaneZip) {
        readDashlane(path, builder, mapped.skipped);
    } else {
        const QString program = CsvImports::programName(format);
        const QByteArray bytes = readCsvFile(path);
        builder.addInput(bytes.size());
        const CsvTable table = tableOf(bytes, CsvImports::readerOptions(format));
        if (!CsvImports::knows(format, table.header))
            notAnExport(program);
        CsvImports::map(format, table, builder);
        skip(table, {}, mapped.skipped);
    }
    mapped.secrets = builder.take();
    // Nothing readable: the file as a whole is refused, for the rows it names.
    if (mapped.secrets.empty() && !mapped.skipped.empty())
        throw ExchangeError(
            QStringLiteral(CORELIB_IMPORT_ROWS_REFUSED).arg(rowsOf(mapped.skipped)));
    return mapped;
}

QString ForeignImport::noticeOf(const std::vector<ImportSkippedRow> &skipped) {
    if (skipped.empty())
        return {};
    const QString count = skipped.size() == 1
                              ? QStringLiteral("1 row was left out: ")
                              : QStringLiteral("%1 rows were left out: ").arg(skipped.size());
    return count + rowsOf(skipped) + QLatin1Char('.');
}

ImportResult ForeignImport::run(const ImportTarget &target) {
    const QString name = target.folderName.trimmed();
    if (name.isEmpty())
        throw AccountError(QStringLiteral("The folder name must not be empty."));
    std::vector<QString> tags;
    for (const TagCount &tag : AccountSearch::index(_session)->counts(_session.folders()).tags)
        tags.push_back(tag.name);
    Mapped mapped = read(target.format, target.path, tags);
    ImportResult result;
    result.folder =
        SecretEditor(_session).createFolder(name, std::move(mapped.secrets), AuditType::ImportFile);
    result.notice = noticeOf(mapped.skipped);
    result.skipped = std::move(mapped.skipped);
    return result;
}

} // namespace tvmcore
