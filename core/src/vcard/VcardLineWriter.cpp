/*
 * Builds contact-card text by assembling each content line, folding its UTF-8 form and appending
 * it to one buffer that only grows.
 */
#include "vcard/VcardLineWriter.h"

#include "vcard/VcardValueText.h"

namespace tvmcore {

void VcardLineWriter::write(const ContentLine &line) {
    QString out;
    if (line.group)
        out += *line.group + u'.';
    out += line.name;
    for (const LineParameter &parameter : line.parameters) {
        // A parameter without values is written as its bare name.
        out += u';' + parameter.name;
        for (size_t i = 0; i < parameter.values.size(); ++i)
            out += (i == 0 ? u'=' : u',') + VcardValueText::parameterValue(parameter.values[i]);
    }
    out += u':' + line.value;
    _text += folded(out.toUtf8());
}

QByteArray VcardLineWriter::folded(const QByteArray &utf8) {
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / kFoldOctets * 3 + 2);
    qsizetype start = 0;
    // Continuation lines begin with a space, which counts toward their 75.
    qsizetype room = kFoldOctets;
    // A line of 200 ASCII bytes is cut into 75, 74 and 51, since each later piece gives one octet
    // to its leading space.
    while (utf8.size() - start > room) {
        qsizetype cut = start + room;
        // Back up to the first byte of a UTF-8 sequence.
        while (cut > start && (uchar(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        out += utf8.sliced(start, cut - start);
        out += "\r\n ";
        start = cut;
        room = kFoldOctets - 1;
    }
    out += utf8.sliced(start);
    out += "\r\n";
    return out;
}

} // namespace tvmcore
