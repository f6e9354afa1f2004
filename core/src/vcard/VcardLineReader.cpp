/*
 * Turns contact-card bytes into content lines in two stages. forEach() walks the physical lines,
 * checks the UTF-8 of each and joins folded and soft-broken ones into `current`. Once the next
 * line shows that `current` is complete, parse() splits it into group, name, parameters and raw
 * value, and the visitor receives it. A refusal is thrown as a VcardError, so the visitor may
 * already have had earlier lines by then.
 */
#include "vcard/VcardLineReader.h"

#include "corelib_abi.h"
#include "vcard/VcardError.h"

#include <QStringDecoder>

namespace tvmcore {
namespace {

bool isNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
}

// RFC 6868: ^n is a line break, ^' a double quote, ^^ a caret; a caret
// before anything else stays as it is.
QString uncaret(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'^' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'n' || next == u'N') {
                out += u'\n';
                ++i;
                continue;
            }
            if (next == u'\'') {
                out += u'"';
                ++i;
                continue;
            }
            // Skipping the second character of a pair keeps it from starting another: "^^n" gives
            // "^n", not a caret and a line break.
            if (next == u'^') {
                out += u'^';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Whether an unfolded line so far carries a quoted-printable value.
bool isQuotedPrintable(QStringView line) {
    // Only the part before the first colon counts, so a value that mentions the word does not make
    // its line quoted-printable.
    const qsizetype colon = line.indexOf(u':');
    const QStringView head = colon < 0 ? line : line.first(colon);
    return head.contains(QLatin1StringView("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
}

} // namespace

// Compares exactly, as parse() stores names in upper case. Gives the first of several, or null;
// the pointer is into this line and lives no longer than it.
const LineParameter *ContentLine::parameter(QStringView upperName) const {
    for (const LineParameter &p : parameters)
        if (p.name == upperName)
            return &p;
    return nullptr;
}

ContentLine VcardLineReader::parse(QStringView line, int lineNumber) {
    ContentLine parsed;
    parsed.lineNumber = lineNumber;
    qsizetype at = 0;
    const auto readName = [&] {
        const qsizetype start = at;
        while (at < line.size() && isNameChar(line[at]))
            ++at;
        return line.sliced(start, at - start).toString();
    };

    QString name = readName();
    // In "item1.TEL" the name read first proves to be the group, and the property name follows the
    // dot.
    if (at < line.size() && line[at] == u'.') {
        parsed.group = name;
        ++at;
        name = readName();
    }
    if (name.isEmpty())
        throw VcardError::atLine(lineNumber, QStringLiteral("names no property."));
    parsed.name = name.toUpper();

    while (at < line.size() && line[at] == u';') {
        ++at;
        if (parsed.parameters.size() == kMaxParameters)
            throw VcardError::atLine(
                lineNumber, QStringLiteral("has more than %1 parameters.").arg(kMaxParameters));
        LineParameter parameter{.name = readName().toUpper(), .values = {}};
        if (parameter.name.isEmpty())
            throw VcardError::atLine(lineNumber, QStringLiteral("has a parameter without a name."));
        // A bare parameter, as in "TEL;HOME:", keeps an empty list of values, while "TYPE=:" gets
        // one empty value; VcardParameters::normalised() relies on the difference.
        if (at < line.size() && line[at] == u'=') {
            ++at;
            for (;;) {
                if (parameter.values.size() == kMaxParameterValues)
                    throw VcardError::atLine(
                        lineNumber, QStringLiteral("has a parameter of more than %1 values.")
                                        .arg(kMaxParameterValues));
                QString value;
                if (at < line.size() && line[at] == u'"') {
                    const qsizetype close = line.indexOf(u'"', at + 1);
                    if (close < 0)
                        throw VcardError::atLine(lineNumber,
                                                 QStringLiteral("has a quote that is not closed."));
                    value = uncaret(line.sliced(at + 1, close - at - 1));
                    at = close + 1;
                } else {
                    const qsizetype start = at;
                    while (at < line.size() && line[at] != u',' && line[at] != u';' &&
                           line[at] != u':' && line[at] != u'"')
                        ++at;
                    value = uncaret(line.sliced(start, at - start));
                }
                parameter.values.push_back(std::move(value));
                if (at < line.size() && line[at] == u',') {
                    ++at;
                    continue;
                }
                break;
            }
        }
        parsed.parameters.push_back(std::move(parameter));
    }
    // Text after a closing quote, or a quote in the middle of a plain value, also ends up here,
    // because neither is a separator.
    if (at >= line.size() || line[at] != u':')
        throw VcardError::atLine(lineNumber, QStringLiteral("has no value."));
    parsed.value = line.sliced(at + 1).toString();
    return parsed;
}

std::vector<ContentLine> VcardLineReader::read(QByteArrayView text) {
    std::vector<ContentLine> lines;
    forEach(text, [&](ContentLine &&line) { lines.push_back(std::move(line)); });
    return lines;
}

void VcardLineReader::forEach(QByteArrayView text,
                              const std::function<void(ContentLine &&)> &visit) {
    QString current;
    int currentNumber = 0;
    qsizetype currentBytes = 0;
    bool softBreak = false;
    // Blank lines leave `current` empty and are passed over.
    const auto finish = [&] {
        if (!current.isEmpty())
            visit(parse(current, currentNumber));
        current.clear();
    };

    int number = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        if (end > at && text[end - 1] == '\r')
            --end;
        ++number;
        const QByteArrayView bytes = text.sliced(at, end - at);
        at = next;

        // Stateless makes a sequence cut off at the line's end an error instead of waiting for
        // more bytes. The conversion to QString does the decoding, so hasError() can only be asked
        // after it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString physical = decoder.decode(bytes);
        if (decoder.hasError())
            throw VcardError::atLine(number, QStringLiteral(CORELIB_VCARD_NOT_UTF8));

        const bool continues =
            !physical.isEmpty() && (physical.front() == u' ' || physical.front() == u'\t');
        // With nothing to continue, an indented line starts a line of its own, which parse()
        // refuses for having no name.
        if (continues && !current.isEmpty()) {
            current += QStringView(physical).sliced(1);
            currentBytes += bytes.size() - 1;
        } else if (softBreak) {
            current += physical;
            currentBytes += bytes.size();
        } else {
            finish();
            current = physical;
            currentNumber = number;
            currentBytes = bytes.size();
        }
        // Counted in UTF-8 bytes after each joined piece, so an endless fold is stopped early; the
        // error names the line where it began.
        if (currentBytes > kMaxLineBytes)
            throw VcardError::atLine(currentNumber, QStringLiteral("is longer than 1 MiB."));
        // A quoted-printable value's soft break: "=" ends the physical line.
        softBreak = current.endsWith(u'=') && isQuotedPrintable(current);
        // The "=" is only the join mark: "a=" and then "b" give "ab". A base64 value keeps its "="
        // padding, as its head does not say quoted-printable.
        if (softBreak)
            current.chop(1);
    }
    // The last line has no successor to complete it.
    finish();
}

} // namespace tvmcore
