#include "exchange/ForeignImport.h"

#include "account/AccountError.h"
#include "exchange/CsvImports.h"
#include "exchange/CsvReader.h"
#include "exchange/DashlaneImport.h"
#include "exchange/ExchangeError.h"
#include "exchange/ImportBuilder.h"
#include "exchange/ZipReader.h"
#include "files/SourceFile.h"

namespace tvmcore {
namespace {

QByteArray readCsvFile(const QString &path) {
    SourceFile file(path);
    if (file.size() > uint64_t(ForeignImport::kMaxCsvBytes))
        throw ExchangeError(QStringLiteral("The file is larger than 64 MiB."));
    QByteArray bytes(qsizetype(file.size()) + 1, Qt::Uninitialized);
    // One byte more than it claimed shows a file that grew meanwhile.
    const size_t read = file.read(reinterpret_cast<uint8_t *>(bytes.data()), size_t(bytes.size()));
    if (read > file.size())
        throw ExchangeError(QStringLiteral("The file changed while it was read."));
    bytes.truncate(qsizetype(read));
    return bytes;
}

CsvTable tableOf(const QByteArray &bytes, const QString &fileName = {}) {
    const QString where = fileName.isEmpty() ? QStringLiteral("The file")
                                             : QStringLiteral("The file %1").arg(fileName);
    if (bytes.isEmpty())
        throw ExchangeError(where + QStringLiteral(" is empty."));
    // No text export holds a NUL byte; a list of broken lines would only
    // confuse the person who picked a binary file.
    if (bytes.contains('\0'))
        throw ExchangeError(where + QStringLiteral(" is not a text file."));
    CsvTable table = CsvReader::read(bytes);
    if (!table.problems.empty())
        throw ExchangeError(where + QStringLiteral(" cannot be imported: ") +
                            CsvReader::describe(table.problems) + QLatin1Char('.'));
    if (table.header.isEmpty())
        throw ExchangeError(where + QStringLiteral(" is empty."));
    return table;
}

[[noreturn]] void notAnExport(const QString &program) {
    throw ExchangeError(QStringLiteral("This is not a %1 export.").arg(program));
}

void readDashlane(const QString &path, ImportBuilder &builder) {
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
        const CsvTable table = tableOf(bytes, base);
        if (!DashlaneImport::knows(base, table.header))
            notAnExport(QStringLiteral("Dashlane"));
        rows += int64_t(table.rows.size());
        if (rows > CsvReader::kMaxRows)
            throw ExchangeError(QStringLiteral("The archive holds more than 100,000 rows."));
        DashlaneImport::map(base, table, builder);
    }
    if (csvFiles == 0)
        throw ExchangeError(
            QStringLiteral("The ZIP archive holds no CSV file; this is not a Dashlane export."));
}

} // namespace

std::vector<SecretEditor::NewSecret> ForeignImport::read(ImportFormat format, const QString &path) {
    ImportBuilder builder;
    if (format == ImportFormat::dashlaneZip) {
        readDashlane(path, builder);
    } else {
        const QString program = CsvImports::programName(format);
        const QByteArray bytes = readCsvFile(path);
        builder.addInput(bytes.size());
        const CsvTable table = tableOf(bytes);
        if (!CsvImports::knows(format, table.header))
            notAnExport(program);
        CsvImports::map(format, table, builder);
    }
    return builder.take();
}

Summary ForeignImport::run(const ImportTarget &target) {
    const QString name = target.folderName.trimmed();
    if (name.isEmpty())
        throw AccountError(QStringLiteral("The folder name must not be empty."));
    std::vector<SecretEditor::NewSecret> secrets = read(target.format, target.path);
    return SecretEditor(_session).createFolder(name, std::move(secrets), AuditType::ImportFile);
}

} // namespace tvmcore
