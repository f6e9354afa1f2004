#pragma once

#include "secrets/SecretEditor.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace tvmcore {

class ImportRow;

// One entry of another program's export, mapped but not yet a secret.
struct ImportItem {
    QString label;
    QString url; // names the entry when it has no label
    Secret secret;
    std::vector<QString> tags{};
    bool favorite = false;
    uint32_t flags = 0;
    QString lastUpdated{}; // now when empty
    QString comment{};
    std::vector<std::pair<QString, QString>> fields{}; // note fields: name, value
    // A one-time-password setting (an otpauth URI or a bare Base32 secret),
    // the column it came from and the account it is for.
    QString otp{};
    QString otpColumn{};
    QString otpAccount{};
    int64_t line = 0; // where it began in its file; 0 when unknown
};

// Turns mapped entries into the secrets an import stores: the label falls
// back to the URL's host, then "Untitled"; the comment and the note fields
// become the secret's user data; a one-time-password setting that parses
// becomes an authenticator of its own, labelled like its entry, and
// otherwise stays a note field. A tag that differs from a tag the account
// already has, or from one earlier in the import, only in letter case takes
// that tag's spelling, so "Work" beside "work" stays one tag.
//
// What the secrets will take is counted as they are added, against a budget
// of a base and a multiple of the input's bytes, and an entry may carry only
// so many note fields: a file of very many short cells is refused with a
// sentence before it costs gigabytes (each note field is a whole secret row).
class ImportBuilder {
public:
    static constexpr qsizetype kMaxNoteFields = 100;
    static constexpr int64_t kBaseBudget = int64_t(128) << 20;
    static constexpr int64_t kBudgetPerInputByte = 8;
    // What a secret and one of its note fields cost beyond their text
    // (UTF-16, two bytes a character): their records and allocations.
    static constexpr int64_t kSecretCost = 1024;
    static constexpr int64_t kNoteFieldCost = 512;

    ImportBuilder();

    // Widens the budget by what `bytes` more of input may cost.
    void addInput(int64_t bytes) { _budget += kBudgetPerInputByte * bytes; }
    // The tags the account has; where two differ only in letter case, the
    // first given is the spelling the import takes.
    void knowTags(const std::vector<QString> &tags);
    // Throws ExchangeError when the entry has more than kMaxNoteFields note
    // fields or the import would pass its budget.
    void add(ImportItem item);
    size_t size() const { return _secrets.size(); }
    std::vector<SecretEditor::NewSecret> take() { return std::move(_secrets); }

    // ISO-8601 in UTC with milliseconds, as secrets keep their times.
    static QString timeText(const QDateTime &time);
    // A date (or date and time) as UTC midnight of that day; empty when the
    // text is no date.
    static QString dayText(const QString &text);
    // The first of the date columns named so as dayText(); a value that is
    // no date is kept as a note field of `item` (named after the first
    // column) and answers nothing.
    static std::optional<QString> dayOf(ImportRow &row, std::initializer_list<QStringView> names,
                                        ImportItem &item);
    // A login; an empty address means none.
    static Secret login(const QString &account, const QString &password, const QString &url);

private:
    SecretRow noteField(const QString &name, const QString &value) const;
    std::optional<Secret_Totp> totpOf(const ImportItem &item, const QString &label) const;
    // The item's tags in the spellings already known, each once; a new
    // spelling becomes known.
    std::vector<QString> spelled(const std::vector<QString> &tags);

    // What adding `item` will cost, about.
    static int64_t costOf(const ImportItem &item);

    QString _now;
    std::vector<SecretEditor::NewSecret> _secrets;
    int64_t _budget = kBaseBudget;
    int64_t _spent = 0;
    QHash<QString, QString> _tags; // by its case-folded text
};

} // namespace tvmcore
