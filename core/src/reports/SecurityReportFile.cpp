/*
 * Turns a security report into CSV or JSON bytes and writes them to a path. save checks the path,
 * then has render build the whole text in memory, and only then starts the file write. Both
 * renderers take their rows from the same filter, so the format never changes which rows are
 * exported. A failed check or write ends in an AccountError.
 */
#include "reports/SecurityReportFile.h"

#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AtomicFile.h"
#include "reports/SecurityReport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvmcore {
namespace {

// Gives pointers rather than copies, usable only as long as the rows they point at stay in place.
std::vector<const SecurityReport::Row *> chosen(const SecurityReport &report, bool includeAll) {
    std::vector<const SecurityReport::Row *> rows;
    for (const SecurityReport::Row &row : report.rows())
        if (includeAll || SecurityReport::isProblem(row.row))
            rows.push_back(&row);
    return rows;
}

// CSV has no null, so a row without a field id gets an empty cell here, while the JSON form writes
// null.
QString fieldText(const SecReportRow &row) {
    return row.fieldId.value_or(QString());
}

QByteArray renderCsv(const SecurityReport &report, bool includeAll) {
    QString out = QStringLiteral("folder,secret,field,label,score,breached\r\n");
    for (const SecurityReport::Row *row : chosen(report, includeAll)) {
        const SecReportRow &r = row->row;
        // The checked flag is tested first: without a check, the stored breached value means
        // nothing and must not show up as "false".
        const QString breached = !row->checked ? QStringLiteral("unchecked")
                                 : r.breached  ? QStringLiteral("true")
                                               : QStringLiteral("false");
        // Ids, field and label are free text to the CSV and go through csvCell. The score and the
        // breach word can hold no comma or quote, so they are added as they are.
        out += SecurityReportFile::csvCell(AccountKeyring::idText(r.document.folderId)) + u',' +
               SecurityReportFile::csvCell(AccountKeyring::idText(r.document.secretId)) + u',' +
               SecurityReportFile::csvCell(fieldText(r)) + u',' +
               SecurityReportFile::csvCell(r.document.meta.label) + u',' +
               QString::number(r.score) + u',' + breached + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

// Borrows Qt's JSON escaping for a single string by wrapping it in an array of one element.
QByteArray jsonText(const QString &text) {
    // The array's brackets come off; what stays is the text, escaped.
    const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For the text abc the array is ["abc"], 7 bytes; sliced(1, 5) leaves "abc" with its quotes,
    // ready to stand as a JSON value.
    return wrapped.sliced(1, wrapped.size() - 2);
}

QByteArray renderJson(const SecurityReport &report, bool includeAll) {
    QJsonArray rows;
    for (const SecurityReport::Row *row : chosen(report, includeAll)) {
        const SecReportRow &r = row->row;
        // Null keeps "not checked" apart from a checked false. Inside a row the keys come out
        // sorted, breached first; only the outer object has a fixed order.
        QJsonObject object{
            {QStringLiteral("folder"), AccountKeyring::idText(r.document.folderId)},
            {QStringLiteral("secret"), AccountKeyring::idText(r.document.secretId)},
            {QStringLiteral("field"), r.fieldId ? QJsonValue(*r.fieldId) : QJsonValue()},
            {QStringLiteral("label"), r.document.meta.label},
            {QStringLiteral("score"), int(r.score)},
            {QStringLiteral("breached"), row->checked ? QJsonValue(r.breached) : QJsonValue()},
        };
        rows.append(object);
    }
    // The members in a fixed order, which a QJsonObject would sort.
    QByteArray out = "{\n  \"created\": ";
    out += jsonText(report.created().toString(Qt::ISODateWithMs));
    out += ",\n  \"breachCheck\": ";
    // A failure wins over the checked state, so a report for which both hold is saved as "failed".
    out += report.breachFailure()    ? "\"failed\""
           : report.breachChecked() ? "\"checked\""
                                    : "\"off\"";
    out += ",\n  \"rows\": ";
    out += QJsonDocument(rows).toJson(QJsonDocument::Compact);
    out += "\n}\n";
    return out;
}

} // namespace

// The apostrophe has to go in before the quoting, which would hide the first character from the
// test. For example, =A1,B1 becomes '=A1,B1 and then "'=A1,B1".
QString SecurityReportFile::csvCell(const QString &text) {
    QString cell = text;
    // A spreadsheet runs a cell starting with these as a formula.
    if (!cell.isEmpty() && (cell.front() == u'=' || cell.front() == u'+' || cell.front() == u'-' ||
                            cell.front() == u'@' || cell.front() == u'\t' || cell.front() == u'\r'))
        cell.prepend(u'\'');
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') ||
        cell.contains(u'\r')) {
        // Inner quotes are doubled before the outer pair is added, or the outer pair would be
        // doubled too: a"b becomes "a""b".
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

// Any format other than json is rendered as CSV.
QByteArray SecurityReportFile::render(const SecurityReport &report, SecurityReportFormat format,
                                      bool includeAll) {
    return format == SecurityReportFormat::json ? renderJson(report, includeAll)
                                                : renderCsv(report, includeAll);
}

void SecurityReportFile::save(const SecurityReport &report, const QString &path,
                              SecurityReportFormat format, bool includeAll) {
    // A relative path would depend on the working directory, and a null character would end the
    // path early in system calls.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        throw AccountError(QStringLiteral("The report can only be saved to a full file path."));
    const QFileInfo target(path);
    // This follows links, so a link to a folder is refused as well.
    if (target.isDir())
        throw AccountError(QStringLiteral("The report cannot replace a folder."));
    // The parent folder is not created here; a mistyped path fails instead of leaving new folders
    // behind.
    if (!target.dir().exists())
        throw AccountError(QStringLiteral("The folder to save the report in does not exist."));
    if (!AtomicFile::write(path, render(report, format, includeAll)))
        throw AccountError(QStringLiteral("The security report could not be saved."));
}

} // namespace tvmcore
