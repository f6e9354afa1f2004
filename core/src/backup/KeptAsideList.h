#pragma once

#include <QString>
#include <QUuid>

#include <cstddef>
#include <vector>

namespace tvmcore {

// The list of the secrets a pairing kept aside of an archive-made copy,
// kept in the copy's folder and written only by this device
// (ArchiveCarryOver): one line per secret, its id as AccountKeyring::idText
// gives it; for one another device wrote, which the account refused, a
// space and that device's public id follow. It is read only as a regular
// file, never through a link, of at most kLimit lines, each well formed and
// naming its secret once, in one pass; anything else is refused whole, so
// that nothing it names is brought in.
class KeptAsideList {
public:
    static constexpr auto kFileName = "kept-aside";
    // Far more secrets than an account holds; a list past it is not one
    // this device wrote (ArchiveCarryOver lists no more).
    static constexpr size_t kLimit = 200'000;

    struct Entry {
        QUuid id;
        // Empty for the copy's own device.
        QString writer{};

        bool operator==(const Entry &) const = default;
    };

    static QString pathIn(const QString &copyDirectory);
    // Replaces the list whole (none when `entries` is empty); false when
    // that failed.
    static bool write(const QString &copyDirectory, const std::vector<Entry> &entries);
    static void remove(const QString &copyDirectory);
    // Nothing when there is no list. Throws AccountError, saying what is
    // wrong, when it is a link or not a regular file, names more than
    // kLimit secrets, or holds a line that is not one this device writes.
    static std::vector<Entry> read(const QString &copyDirectory);
};

} // namespace tvmcore
