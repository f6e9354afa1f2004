#pragma once

#include "account/KeyGeneration.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tvmcore {

// The plain header of an account ("header.json" in its folder): what is
// needed before the password opens anything. A JSON object with "version",
// "address", "name", the key generations under "keys" and a "checksum" over
// the rest, so that a damaged file is told apart from a wrong password.
class AccountHeader {
public:
    static constexpr int kVersion = 1;
    static constexpr auto kFileName = "header.json";
    // The longest account name, in characters: far below what keeps the
    // header under the size a reader accepts, whatever the characters.
    static constexpr qsizetype kMaxNameLength = 256;

    QString address;
    QString name;
    // Usually one; two only between the steps of a cipher change.
    std::vector<KeyGeneration> generations;

    const KeyGeneration *find(const QByteArray &keyId) const;

    QByteArray serialize() const;
    // Throws AccountError for a damaged or foreign file.
    static AccountHeader parse(const QByteArray &content);

    // Throws AccountError when the file is missing, unreadable or damaged.
    static AccountHeader load(const QString &path);
    // Atomic, and only once the bytes read back as this header: a header
    // that could not be opened again is never written. Throws AccountError
    // when the file cannot be written.
    void save(const QString &path) const;

    // Throws AccountError with a sentence when `name` cannot be an
    // account's name (empty, or longer than kMaxNameLength).
    static void checkName(const QString &name);
};

} // namespace tvmcore
