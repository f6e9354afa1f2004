#include "reports/SecurityReport.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "algorithms/CoreAlgorithmError.h"
#include "crypto/CryptoError.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireError.h"
#include "reports/BreachSource.h"
#include "reports/PasswordArena.h"
#include "reports/PasswordJudge.h"
#include "reports/ReportPasswords.h"
#include "search/SearchIndex.h"
#include "secrets/SecretRecord.h"
#include "secrets/SecretStore.h"

#include <algorithm>

namespace tvmcore {
namespace {

// Opens a folder's rows one after the other into two reused protected
// buffers: a protected allocation per value would cost more than judging.
class RowReader {
public:
    RowReader(const AccountDatabase &db, const AccountKeyring &keys, const QUuid &folderId)
        : _keys(keys), _folder(AccountKeyring::idText(folderId)),
          _rows(db.handle(), "SELECT id, meta, body FROM secrets WHERE folder_id = ?1 "
                             "ORDER BY rowid") {
        _rows.bind(1, _folder);
    }

    // The next row that opens, skipping those that do not: a record that
    // does not open is the integrity check's to report.
    bool next(QUuid &secretId, SecretMeta &meta, Secret &secret) {
        while (_rows.step()) {
            const QString id = _rows.text(0);
            try {
                const size_t metaSize = _keys.openInto(SealedFields::kSecretMeta, _folder, id,
                                                       _rows.blob(1), _metaScratch);
                WireReader reader(_metaScratch.data(), qsizetype(metaSize));
                meta = tvm::wire::read<SecretMeta>(reader);
                if (!reader.atEnd())
                    continue;
                const size_t bodySize = _keys.openInto(SealedFields::kSecretBody, _folder, id,
                                                       _rows.blob(2), _bodyScratch);
                secret =
                    SecretRecord::decode(QByteArrayView(_bodyScratch.data(), qsizetype(bodySize)))
                        .secret;
                secretId = QUuid(id);
                return true;
            } catch (const AccountError &) {
            } catch (const CryptoError &) {
            } catch (const WireError &) {
            }
        }
        return false;
    }

private:
    const AccountKeyring &_keys;
    const QString _folder;
    SqlStatement _rows;
    SecureBuffer _metaScratch;
    SecureBuffer _bodyScratch;
};

bool reportOrder(const SecurityReport::Row &a, const SecurityReport::Row &b) {
    if (a.row.score != b.row.score)
        return a.row.score < b.row.score;
    if (a.row.breached != b.row.breached)
        return a.row.breached;
    const QString &left = a.row.document.meta.label;
    const QString &right = b.row.document.meta.label;
    if (const int c = left.compare(right, Qt::CaseInsensitive); c != 0)
        return c < 0;
    return left < right;
}

bool sameTriple(const SecReportRow &a, const SecReportRow &b) {
    return a.document.folderId == b.document.folderId &&
           a.document.secretId == b.document.secretId && a.fieldId == b.fieldId;
}

} // namespace

SecurityReport SecurityReport::build(const AccountSession &session, WorkerPool &pool,
                                     const BreachSource &breaches) {
    SecurityReport report;
    report._created = QDateTime::currentDateTimeUtc();
    report._builtWithCheck = breaches.enabled();

    PasswordArena arena;
    std::vector<PasswordJudge::Question> questions;
    const std::shared_ptr<AccountDatabase> db = session.database();
    const std::shared_ptr<AccountKeyring> keys = session.keyring();
    for (const Summary &folder : session.folders()) {
        RowReader rows(*db, *keys, folder.id);
        QUuid secretId;
        SecretMeta meta;
        Secret secret;
        while (rows.next(secretId, meta, secret)) {
            const Document document = SearchIndex::documentOf(folder.id, secretId, meta, &secret);
            ReportPasswords::forEach(meta.label, secret, [&](const ReportPasswords::Found &found) {
                questions.push_back(
                    {.password = arena.add(*found.password), .userInputs = found.userInputs});
                report._rows.push_back(
                    Row{.row = SecReportRow{.document = document, .fieldId = found.fieldId},
                        .checked = breaches.enabled()});
            });
        }
    }

    std::vector<PasswordJudge::Judgement> judged;
    try {
        judged = PasswordJudge::judgeAll(pool, arena, questions, breaches);
    } catch (const CoreAlgorithmError &failure) {
        // A source that cannot be asked never means "not breached"; the
        // strength still counts, so the weak passwords are listed beside
        // the reason the lookup failed.
        report._breachFailure = failure.message();
        for (Row &row : report._rows)
            row.checked = false;
        judged = PasswordJudge::judgeAll(pool, arena, questions, BreachSource(std::nullopt));
    }
    for (size_t i = 0; i < judged.size(); ++i) {
        report._rows[i].row.score = judged[i].score;
        report._rows[i].row.breached = judged[i].breached;
    }
    std::stable_sort(report._rows.begin(), report._rows.end(), reportOrder);
    return report;
}

SecurityReport::Row SecurityReport::judgeAgain(const AccountSession &session,
                                               const BreachSource &breaches, const QUuid &folderId,
                                               const QUuid &secretId,
                                               const std::optional<QString> &fieldId) {
    const std::vector<Summary> folders = session.folders();
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const Summary &folder) { return folder.id == folderId; }))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
    const std::optional<SecretStore::Entry> entry =
        SecretStore(*session.database(), *session.keyring()).load(folderId, secretId);
    if (!entry)
        throw AccountError(QStringLiteral("The secret does not exist in this folder."));
    const std::optional<ReportPasswords::Found> found =
        ReportPasswords::find(entry->meta.label, entry->record.secret, fieldId);
    if (!found)
        throw AccountError(QStringLiteral("This password is no longer in the secret."));

    PasswordArena arena;
    const PasswordArena::Slot slot = arena.add(*found->password);
    const PasswordJudge::Judgement judged =
        PasswordJudge::judge(arena.view(slot), found->userInputs, breaches);
    return Row{.row = SecReportRow{.document = SearchIndex::documentOf(
                                       folderId, secretId, entry->meta, &entry->record.secret),
                                   .fieldId = fieldId,
                                   .score = judged.score,
                                   .breached = judged.breached},
               .checked = breaches.enabled()};
}

std::vector<SecReportRow> SecurityReport::wireRows() const {
    std::vector<SecReportRow> rows;
    rows.reserve(_rows.size());
    for (const Row &row : _rows)
        rows.push_back(row.row);
    return rows;
}

SecurityReportResult SecurityReport::wireResult() const {
    return SecurityReportResult{.rows = wireRows(), .breachCheckFailure = _breachFailure};
}

void SecurityReport::replace(const Row &row) {
    for (Row &kept : _rows)
        if (sameTriple(kept.row, row.row)) {
            kept = row;
            return;
        }
}

bool SecurityReport::breachChecked() const {
    return _builtWithCheck &&
           std::all_of(_rows.begin(), _rows.end(), [](const Row &row) { return row.checked; });
}

} // namespace tvmcore
