#pragma once

#include <QString>

#include <optional>

// Whether a password's SHA-1 digest is known to a breach list. The lookup
// source is the configured service URL; only a local list named by a
// "file:" URL can be checked:
//  - a regular file: a sorted list of upper-case hashes, lines "HASH" or
//    "HASH:COUNT";
//  - a directory: range files named by the hash's first five hexadecimal
//    digits (upper case), lines "SUFFIX:COUNT" with the other 35 digits.
// The hash never leaves the process. Any other source fails with "breach
// check service unavailable" rather than answering "not breached" unchecked.
class BreachCheck {
public:
    // `sha1Hex` is the digest as 40 hexadecimal digits in either case.
    // Throws CoreAlgorithmError when the hash is malformed or the source
    // cannot be checked.
    static bool passwordHashExists(const QString &sha1Hex, const std::optional<QString> &server);

private:
    static bool inRangeDirectory(const QString &directory, const QByteArray &hash);
};
