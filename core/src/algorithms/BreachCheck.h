#pragma once

#include <QString>

#include <optional>

// Whether a password's SHA-1 digest is known to a breach list. The lookup
// source is the configured service URL: a local list named by a "file:" URL
//  - a regular file: a sorted list of upper-case hashes, lines "HASH" or
//    "HASH:COUNT";
//  - a directory: range files named by the hash's first five hexadecimal
//    digits (upper case), lines "SUFFIX:COUNT" with the other 35 digits.
// or an https: range service (plain http: only on the loopback address):
// GET "<url>/<first five hexadecimal digits>", answered with lines
// "SUFFIX:COUNT"; only those five digits leave the computer. A source that
// cannot be read, or answers anything else, fails with "breach check
// service unavailable" (or a malformed-range error) rather than answering
// "not breached" unchecked.
class BreachCheck {
public:
    // `sha1Hex` is the digest as 40 hexadecimal digits in either case.
    // Throws CoreAlgorithmError when the hash is malformed or the source
    // cannot be checked.
    static bool passwordHashExists(const QString &sha1Hex, const std::optional<QString> &server);

private:
    static bool inRangeDirectory(const QString &directory, const QByteArray &hash);
    static bool fromRangeService(const QString &service, const QByteArray &hash);
    // Whether the range's lines "SUFFIX:COUNT" name the hash with a count.
    static bool inRange(const QByteArray &content, const QByteArray &hash);
};
