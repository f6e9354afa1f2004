#pragma once

#include "ffi/api/vcard/Parameters.h"
#include "vcard/ContentLine.h"

#include <optional>
#include <vector>

namespace tvmcore {

// The parameters of a content line and the card model's Parameters, both
// ways. Names are matched without regard to case; a TYPE value the model has
// no variant for, and any parameter without a field of its own, are kept as
// written. ENCODING and CHARSET belong to the text, not the card: the parser
// uses them and they are not kept.
class VcardParameters {
public:
    // Nothing when the line has no parameter that the card keeps. Telephone
    // types are only TEL's, relation types only RELATED's (`property`).
    static std::optional<Parameters> read(const std::vector<LineParameter> &line,
                                          QStringView property);
    static std::vector<LineParameter> write(const std::optional<Parameters> &parameters);

    // The vCard 3.0 and 2.1 bare values ("TEL;HOME;VOICE") as TYPE values,
    // the encodings among them as ENCODING.
    static std::vector<LineParameter> normalised(const std::vector<LineParameter> &line);
};

} // namespace tvmcore
