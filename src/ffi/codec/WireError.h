#pragma once

#include <stdexcept>
#include <string>

// A value could not be read from (or written to) the wire. The transport
// turns it into the failure of the call, or the error of a stream.
class WireError : public std::runtime_error {
public:
    enum class Kind {
        Truncated,      // a count or value runs past the end of the bytes
        NegativeCount,  // a length, count, tag or index below zero
        InvalidUtf8,    // text that is not strict UTF-8
        InvalidUuid,    // a UUID whose byte count is not 16
        InvalidNumber,  // an unsigned 128-bit text with a non-digit or overflow
        UnknownTag,     // a union tag that names no variant ("not implemented")
        EnumRange,      // an enumeration index outside the declared values
        NotImplemented, // a value that has no encoding
        TooDeep,        // records and unions nested deeper than any real value
    };

    WireError(Kind kind, const std::string &message) : std::runtime_error(message), _kind(kind) {}

    Kind kind() const { return _kind; }

private:
    Kind _kind;
};
