#pragma once

#include "secrets/SecretEditor.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <utility>
#include <vector>

namespace tvmcore {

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
};

// Turns mapped entries into the secrets an import stores: the label falls
// back to the URL's host, then "Untitled"; the comment and the note fields
// become the secret's user data; a one-time-password setting that parses
// becomes an authenticator of its own, labelled like its entry, and
// otherwise stays a note field.
class ImportBuilder {
public:
    ImportBuilder();

    void add(ImportItem item);
    size_t size() const { return _secrets.size(); }
    std::vector<SecretEditor::NewSecret> take() { return std::move(_secrets); }

    // ISO-8601 in UTC with milliseconds, as secrets keep their times.
    static QString timeText(const QDateTime &time);
    // A date (or date and time) as UTC midnight of that day; empty when the
    // text is no date.
    static QString dayText(const QString &text);
    // A login; an empty address means none.
    static Secret login(const QString &account, const QString &password, const QString &url);

private:
    SecretRow noteField(const QString &name, const QString &value) const;
    std::optional<Secret_Totp> totpOf(const ImportItem &item, const QString &label) const;

    QString _now;
    std::vector<SecretEditor::NewSecret> _secrets;
};

} // namespace tvmcore
