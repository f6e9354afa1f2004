/*
 * Reads JSON text in one pass by recursive descent, straight into an OrderedJson. The methods
 * share one cursor, _at, and one error text: a method moves the cursor over what it recognizes,
 * and on a failure calls fail and returns false, which its callers pass up to read. value picks
 * the method from the first byte, and object and array call value again for what they hold. Since
 * fail reports where the cursor stands, some methods move it back before failing.
 */
#include "model/OrderedJsonReader.h"

#include <QHash>

#include <charconv>
#include <cmath>

namespace {

// From this many members an object finds repeated names through a hash
// instead of a scan, so that a large object reads in linear time.
constexpr qsizetype hashedMembers = 16;

// Compared by hand, since std::isdigit is undefined for most negative char values, which bytes
// from 0x80 up can be.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<OrderedJson> OrderedJson::parse(QByteArrayView text, QString *error) {
    OrderedJsonReader reader(text);
    std::optional<OrderedJson> value = reader.read();
    if (error)
        *error = reader.error();
    return value;
}

std::optional<OrderedJson> OrderedJsonReader::read() {
    _at = 0;
    _error.clear();
    OrderedJson result;
    skipSpace();
    // The top value starts at depth 0 and a bracket adds one: 256 nested brackets are read, the
    // 257th fails.
    if (!value(result, 0))
        return std::nullopt;
    skipSpace();
    // A value can end before the text does: in "01" number stops after the zero, and the rest is
    // refused here, at byte 1.
    if (_at != _text.size()) {
        fail("unexpected text after the value");
        return std::nullopt;
    }
    return result;
}

// Keeps the first message, so a later call cannot replace the original cause. Returns false so
// that callers can fail and return in one statement.
bool OrderedJsonReader::fail(const char *what) {
    if (_error.isEmpty())
        _error = QStringLiteral("%1 at byte %2").arg(QString::fromLatin1(what)).arg(_at);
    return false;
}

void OrderedJsonReader::skipSpace() {
    while (_at < _text.size()) {
        const char c = _text[_at];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return;
        ++_at;
    }
}

// Expects white space to be skipped already. A byte that starts nothing else goes to number, which
// therefore also reports stray characters, such as the "]" in "[1,]".
bool OrderedJsonReader::value(OrderedJson &out, int depth) {
    if (_at >= _text.size())
        return fail("unexpected end of text");
    switch (_text[_at]) {
    case '{':
        return object(out, depth + 1);
    case '[':
        return array(out, depth + 1);
    case '"': {
        QString text;
        if (!string(text))
            return false;
        out = OrderedJson(text);
        return true;
    }
    case 't':
        return literal("true", OrderedJson(true), out);
    case 'f':
        return literal("false", OrderedJson(false), out);
    case 'n':
        return literal("null", OrderedJson(), out);
    default:
        return number(out);
    }
}

bool OrderedJsonReader::literal(const char *word, OrderedJson value, OrderedJson &out) {
    const QByteArrayView expected(word);
    // Compares only the word's own bytes: of "trueish" it takes "true", and the check that follows
    // the value fails on the "i".
    if (_text.sliced(_at).startsWith(expected)) {
        _at += expected.size();
        out = std::move(value);
        return true;
    }
    return fail("invalid literal");
}

bool OrderedJsonReader::object(OrderedJson &out, int depth) {
    if (depth > OrderedJson::maxParseDepth)
        return fail("nesting too deep");
    ++_at; // '{'
    out = OrderedJson::object();
    QHash<QString, qsizetype> positions;
    if (closesAtOnce('}'))
        return true;
    while (true) {
        // Also reached after a comma, where a name must follow; a comma right before the closing
        // brace fails here.
        skipSpace();
        if (_at >= _text.size() || _text[_at] != '"')
            return fail("expected a member name");
        QString name;
        if (!string(name))
            return false;
        skipSpace();
        if (_at >= _text.size() || _text[_at] != ':')
            return fail("expected ':'");
        ++_at;
        skipSpace();
        OrderedJson member;
        if (!value(member, depth))
            return false;

        // With members a:1, b:2, a:3 the third one finds index 0 and overwrites the 1, which
        // leaves a:3, b:2.
        qsizetype existing = -1;
        if (out._keys.size() >= hashedMembers) {
            // Built once, when the 17th member arrives, from the 16 names stored so far; later new
            // names are added one by one.
            if (positions.isEmpty()) {
                for (qsizetype i = 0; i < out._keys.size(); ++i)
                    positions.insert(out._keys.at(i), i);
            }
            existing = positions.value(name, -1);
        } else {
            existing = out._keys.indexOf(name);
        }
        if (existing >= 0) {
            out._items[std::size_t(existing)] = std::move(member);
        } else {
            // The size before the append is the new member's index. The hash must take its copy of
            // the name before the move below gives the name away.
            if (!positions.isEmpty())
                positions.insert(name, out._keys.size());
            out._keys.append(std::move(name));
            out._items.push_back(std::move(member));
        }

        bool more = false;
        if (!separator('}', more))
            return false;
        if (!more)
            return true;
    }
}

bool OrderedJsonReader::array(OrderedJson &out, int depth) {
    if (depth > OrderedJson::maxParseDepth)
        return fail("nesting too deep");
    ++_at; // '['
    out = OrderedJson::array();
    if (closesAtOnce(']'))
        return true;
    while (true) {
        skipSpace();
        OrderedJson item;
        if (!value(item, depth))
            return false;
        out._items.push_back(std::move(item));
        bool more = false;
        if (!separator(']', more))
            return false;
        if (!more)
            return true;
    }
}

bool OrderedJsonReader::closesAtOnce(char close) {
    skipSpace();
    // Tested before the loops of object and array, which demand a member or element on each pass
    // and would refuse "[]".
    if (_at < _text.size() && _text[_at] == close) {
        ++_at;
        return true;
    }
    return false;
}

// Consumes the comma or bracket it finds, so when `more` is false the caller is already past its
// end and can return.
bool OrderedJsonReader::separator(char close, bool &more) {
    skipSpace();
    if (_at >= _text.size())
        return fail("unexpected end of text");
    if (_text[_at] == ',' || _text[_at] == close) {
        more = _text[_at] == ',';
        ++_at;
        return true;
    }
    return fail(close == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
}

// Moves the cursor only once all four digits are good, so an error points at the first of them.
// Each digit adds four bits: "00e9" gives 0x00E9.
bool OrderedJsonReader::hex4(char32_t &out) {
    if (_at + 4 > _text.size())
        return fail("unexpected end of text");
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = _text[_at + i];
        out <<= 4;
        if (c >= '0' && c <= '9')
            out |= char32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            out |= char32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            out |= char32_t(c - 'A' + 10);
        else
            return fail("invalid \\u escape");
    }
    _at += 4;
    return true;
}

bool OrderedJsonReader::string(QString &out) {
    ++_at; // '"'
    out.clear();
    while (true) {
        // The run up to the next quote, escape or control character.
        const qsizetype start = _at;
        while (_at < _text.size()) {
            // Unsigned, because with a signed char the bytes of a multi-byte character would be
            // negative and pass for control characters.
            const auto c = static_cast<unsigned char>(_text[_at]);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            ++_at;
        }
        // A run stops only at an ASCII byte or the end of the text. ASCII bytes never occur inside
        // a multi-byte UTF-8 sequence, so each run can be checked and decoded by itself.
        if (_at > start) {
            const QByteArrayView run = _text.sliced(start, _at - start);
            if (!run.isValidUtf8()) {
                _at = start;
                return fail("invalid UTF-8 in a string");
            }
            out += QString::fromUtf8(run);
        }
        if (_at >= _text.size())
            return fail("unterminated string");
        const char c = _text[_at];
        if (c == '"') {
            ++_at;
            return true;
        }
        if (c != '\\')
            return fail("control character in a string");
        ++_at;
        if (_at >= _text.size())
            return fail("unterminated string");
        const char escape = _text[_at++];
        switch (escape) {
        case '"':
            out += u'"';
            break;
        case '\\':
            out += u'\\';
            break;
        case '/':
            out += u'/';
            break;
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u': {
            char32_t unit = 0;
            if (!hex4(unit))
                return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate must be followed by an escaped low one.
                char32_t low = 0;
                if (_at + 2 > _text.size() || _text[_at] != '\\' || _text[_at + 1] != 'u')
                    return fail("unpaired surrogate");
                _at += 2;
                if (!hex4(low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail("unpaired surrogate");
                // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                out += QString::fromUcs4(&code, 1);
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return fail("unpaired surrogate");
            } else {
                out += QChar(char16_t(unit));
            }
            break;
        }
        default:
            // Back onto the character after the backslash, already passed above, so that the error
            // names its position.
            --_at;
            return fail("invalid escape");
        }
    }
}

// Checks the grammar before converting, because from_chars alone would also take forms that JSON
// forbids, such as "01" or "inf".
bool OrderedJsonReader::number(OrderedJson &out) {
    const qsizetype start = _at;
    bool integral = true;
    if (_at < _text.size() && _text[_at] == '-')
        ++_at;
    if (_at >= _text.size() || !isDigit(_text[_at]))
        return fail("invalid value");
    if (_text[_at] == '0') {
        ++_at;
    } else {
        while (_at < _text.size() && isDigit(_text[_at]))
            ++_at;
    }
    if (_at < _text.size() && _text[_at] == '.') {
        integral = false;
        ++_at;
        if (_at >= _text.size() || !isDigit(_text[_at]))
            return fail("invalid number");
        while (_at < _text.size() && isDigit(_text[_at]))
            ++_at;
    }
    if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
        integral = false;
        ++_at;
        if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-'))
            ++_at;
        if (_at >= _text.size() || !isDigit(_text[_at]))
            return fail("invalid number");
        while (_at < _text.size() && isDigit(_text[_at]))
            ++_at;
    }
    // The grammar above has been checked; from_chars converts without
    // looking at the process's locale.
    const char *first = _text.data() + start;
    const char *last = _text.data() + _at;
    // 9223372036854775808 is one too large for 64 bits, so it falls through and becomes a double.
    // "1.0" is not tried as an integer and stays a double.
    if (integral) {
        qint64 whole = 0;
        const auto [end, status] = std::from_chars(first, last, whole);
        if (status == std::errc() && end == last) {
            out = OrderedJson(whole);
            return true;
        }
    }
    double real = 0;
    const auto [end, status] = std::from_chars(first, last, real);
    if (status != std::errc() || end != last || !std::isfinite(real)) {
        // Reached by "1e400", for example; the error then names the number's first byte instead of
        // the one after it.
        _at = start;
        return fail("number out of range");
    }
    out = OrderedJson(real);
    return true;
}
