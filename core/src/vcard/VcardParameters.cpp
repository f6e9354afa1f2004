/*
 * Translates a property's parameters between plain name and value lists and the typed Parameters.
 * normalised() turns bare vCard 2.1 words into TYPE and ENCODING, and its result is what read()
 * expects. read() fills the typed fields and keeps what fits none of them as an extension under
 * its own name, apart from ENCODING and CHARSET, which it skips. write() goes the other way.
 * Parameter names are compared in upper case, as VcardLineReader stores them, and the word tables
 * serve both directions.
 */
#include "vcard/VcardParameters.h"

#include "vcard/VcardDates.h"

#include <array>

namespace tvmcore {
namespace {

// Looked up by word when reading and by value when writing. A value without an entry would be
// written as an empty text, so a new TelephoneType needs a row and a higher count here.
constexpr std::array<std::pair<TelephoneType, const char *>, 7> kTelephone{{
    {TelephoneType::text, "text"},
    {TelephoneType::voice, "voice"},
    {TelephoneType::fax, "fax"},
    {TelephoneType::cell, "cell"},
    {TelephoneType::video, "video"},
    {TelephoneType::pager, "pager"},
    {TelephoneType::textPhone, "textphone"},
}};

constexpr std::array<std::pair<RelatedType, const char *>, 20> kRelated{{
    {RelatedType::contact, "contact"},
    {RelatedType::acquaintance, "acquaintance"},
    {RelatedType::friend_, "friend"},
    {RelatedType::met, "met"},
    {RelatedType::coWorker, "co-worker"},
    {RelatedType::colleague, "colleague"},
    {RelatedType::coResident, "co-resident"},
    {RelatedType::neighbor, "neighbor"},
    {RelatedType::child, "child"},
    {RelatedType::parent, "parent"},
    {RelatedType::sibling, "sibling"},
    {RelatedType::spouse, "spouse"},
    {RelatedType::kin, "kin"},
    {RelatedType::muse, "muse"},
    {RelatedType::crush, "crush"},
    {RelatedType::date, "date"},
    {RelatedType::sweetheart, "sweetheart"},
    {RelatedType::me, "me"},
    {RelatedType::agent, "agent"},
    {RelatedType::emergency, "emergency"},
}};

// A VALUE word outside this table is kept as an extension, and valueType stays unset.
constexpr std::array<std::pair<ValueType, const char *>, 12> kValueTypes{{
    {ValueType::text, "text"},
    {ValueType::uri, "uri"},
    {ValueType::date, "date"},
    {ValueType::time, "time"},
    {ValueType::dateTime, "date-time"},
    {ValueType::dateAndOrTime, "date-and-or-time"},
    {ValueType::timestamp, "timestamp"},
    {ValueType::boolean, "boolean"},
    {ValueType::integer, "integer"},
    {ValueType::float_, "float"},
    {ValueType::utcOffset, "utc-offset"},
    {ValueType::languageTag, "language-tag"},
}};

template <typename E, size_t N>
std::optional<E> lookup(const std::array<std::pair<E, const char *>, N> &table, QStringView text) {
    for (const auto &[value, name] : table)
        if (text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

template <typename E, size_t N>
QString nameOf(const std::array<std::pair<E, const char *>, N> &table, E value) {
    for (const auto &[entry, name] : table)
        if (entry == value)
            return QString::fromLatin1(name);
    return {};
}

// Home and work are accepted for every property, while the phone and relation words depend on it:
// "cell" is a telephone type for TEL but an extension for EMAIL. `property` must be upper case. An
// extension keeps its spelling; the known words are written back in lower case.
TypeParameter typeOf(const QString &text, QStringView property) {
    if (text.compare(QLatin1StringView("home"), Qt::CaseInsensitive) == 0)
        return TypeParameter_Home{};
    if (text.compare(QLatin1StringView("work"), Qt::CaseInsensitive) == 0)
        return TypeParameter_Work{};
    if (property == u"TEL")
        if (const auto phone = lookup(kTelephone, text))
            return TypeParameter_Telephone{.field0 = *phone};
    if (property == u"RELATED")
        if (const auto related = lookup(kRelated, text))
            return TypeParameter_Related{.field0 = *related};
    return TypeParameter_Extension_{.field0 = text};
}

QString vcardText(const TypeParameter &type) {
    return std::visit(
        tvm::Overloaded{
            [](const TypeParameter_Home &) { return QStringLiteral("home"); },
            [](const TypeParameter_Work &) { return QStringLiteral("work"); },
            [](const TypeParameter_Telephone &t) { return nameOf(kTelephone, t.field0); },
            [](const TypeParameter_Related &t) { return nameOf(kRelated, t.field0); },
            [](const TypeParameter_Extension_ &t) { return t.field0; }},
        type);
}

// "1", "1.2": a local number and the CLIENTPIDMAP source.
std::optional<Pid> pidOf(const QString &text) {
    // Without a dot the whole text is the local number. Both halves must be numbers: "1.2" gives
    // local 1 and source 2, while "1." and ".2" are refused because an empty half does not
    // convert.
    const qsizetype dot = text.indexOf(u'.');
    bool ok = false;
    Pid pid{.local = QStringView(text).first(dot < 0 ? text.size() : dot).toULongLong(&ok),
            .source = std::nullopt};
    if (!ok)
        return std::nullopt;
    if (dot >= 0) {
        pid.source = QStringView(text).sliced(dot + 1).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return pid;
}

QString vcardText(const Pid &pid) {
    QString text = QString::number(pid.local);
    if (pid.source)
        text += u'.' + QString::number(*pid.source);
    return text;
}

// Never fails: an offset is tried first, a colon then marks a URI, and the rest is text such as
// "Europe/Paris". An offset is stored in parts, so "+01" is written back as +0100.
TimeZoneParameter timezoneOf(const QString &text) {
    if (const std::optional<UtcOffsetHms> offset = VcardDates::utcOffset(text))
        return TimeZoneParameter_UtcOffset{
            .hours = offset->hours, .minutes = offset->minutes, .seconds = offset->seconds};
    if (text.contains(u':'))
        return TimeZoneParameter_Uri{.field0 = text};
    return TimeZoneParameter_Text{.field0 = text};
}

QString vcardText(const TimeZoneParameter &timezone) {
    return std::visit(
        tvm::Overloaded{[](const TimeZoneParameter_Text &t) { return t.field0; },
                        [](const TimeZoneParameter_Uri &t) { return t.field0; },
                        [](const TimeZoneParameter_UtcOffset &t) {
                            return VcardDates::utcOffsetText(UtcOffsetHms{
                                .hours = t.hours, .minutes = t.minutes, .seconds = t.seconds});
                        }},
        timezone);
}

// Matches upper case only, which suits names from VcardLineReader::parse(). These words tell how
// the value is encoded and so must not land among the types.
bool isEncodingWord(const QString &name) {
    return name == u"QUOTED-PRINTABLE" || name == u"BASE64" || name == u"B" || name == u"8BIT" ||
           name == u"7BIT";
}

} // namespace

// In "TEL;HOME;CELL;QUOTED-PRINTABLE:" the three bare words become TYPE=home,cell and
// ENCODING=QUOTED-PRINTABLE. Parameters that have values are copied unchanged.
std::vector<LineParameter> VcardParameters::normalised(const std::vector<LineParameter> &line) {
    std::vector<LineParameter> out;
    for (const LineParameter &parameter : line) {
        if (!parameter.values.empty()) {
            out.push_back(parameter);
            continue;
        }
        const bool encoding = isEncodingWord(parameter.name);
        const QString name = encoding ? QStringLiteral("ENCODING") : QStringLiteral("TYPE");
        // A bare word joins the entry already there, so "TYPE=work;HOME" gives work and home in
        // one TYPE. In the opposite order two TYPE entries come out, which read() adds together.
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const LineParameter &p) { return p.name == name; });
        // insert() can move the elements, so `same` is taken from its result.
        if (same == out.end())
            same = out.insert(out.end(), LineParameter{.name = name, .values = {}});
        // Type words go back to lower case because the reader had upper-cased them as names.
        same->values.push_back(encoding ? parameter.name : parameter.name.toLower());
    }
    return out;
}

// Each field except the types is filled once, by the first parameter that fits; a repeat fails its
// branch's test and reaches the final else, which keeps it as an extension. Returns nothing when
// the line has no parameters besides ENCODING and CHARSET.
std::optional<Parameters> VcardParameters::read(const std::vector<LineParameter> &line,
                                                QStringView property) {
    Parameters p;
    bool any = false;
    const auto extension = [&](const LineParameter &parameter) {
        if (!p.extensions)
            p.extensions.emplace();
        p.extensions->push_back(Extension{.name = parameter.name, .values = parameter.values});
    };
    for (const LineParameter &parameter : line) {
        const QString &name = parameter.name;
        const QString first = parameter.values.empty() ? QString() : parameter.values.front();
        const bool single = parameter.values.size() == 1;
        // These two concern how the value was encoded, not the property, and do not count as a
        // parameter found.
        if (name == u"ENCODING" || name == u"CHARSET")
            continue;
        any = true;
        if (name == u"LANGUAGE" && single && !p.language) {
            p.language = first;
        } else if (name == u"VALUE" && single && !p.valueType && lookup(kValueTypes, first)) {
            p.valueType = lookup(kValueTypes, first);
        } else if (name == u"PREF" && single && !p.pref) {
            bool ok = false;
            const uint value = first.toUInt(&ok);
            // Checked before the cast, which would turn 257 into 1. PREF=0 and PREF=101 are kept
            // as extensions.
            if (ok && value >= 1 && value <= 100)
                p.pref = uint8_t(value);
            else
                extension(parameter);
        } else if (name == u"ALTID" && single && !p.altId) {
            p.altId = first;
        } else if (name == u"PID" && !p.pid) {
            std::vector<Pid> pids;
            // All or nothing: in "1.1,x" the x is skipped, the counts then differ, and the whole
            // parameter becomes an extension with both values.
            for (const QString &value : parameter.values)
                if (const std::optional<Pid> pid = pidOf(value))
                    pids.push_back(*pid);
            if (pids.size() == parameter.values.size())
                p.pid = std::move(pids);
            else
                extension(parameter);
        } else if (name == u"TYPE") {
            if (!p.types)
                p.types.emplace();
            for (const QString &value : parameter.values)
                p.types->push_back(typeOf(value, property));
        } else if (name == u"MEDIATYPE" && single && !p.mediaType) {
            p.mediaType = first;
        } else if (name == u"CALSCALE" && single && !p.calscale) {
            p.calscale = first;
        } else if (name == u"SORT-AS" && !p.sortAs) {
            p.sortAs = parameter.values;
        } else if (name == u"GEO" && single && !p.geo) {
            p.geo = first;
        } else if (name == u"TZ" && single && !p.timezone) {
            p.timezone = timezoneOf(first);
        } else if (name == u"LABEL" && single && !p.label) {
            p.label = first;
        } else {
            extension(parameter);
        }
    }
    return any ? std::optional(std::move(p)) : std::nullopt;
}

// Fields go out in the order below, not the order read, and extensions come last with names and
// values unchanged. Nothing is quoted here; VcardLineWriter does that.
std::vector<LineParameter> VcardParameters::write(const std::optional<Parameters> &parameters) {
    std::vector<LineParameter> out;
    if (!parameters)
        return out;
    const Parameters &p = *parameters;
    const auto add = [&](const char *name, std::vector<QString> values) {
        out.push_back(
            LineParameter{.name = QString::fromLatin1(name), .values = std::move(values)});
    };
    if (p.language)
        add("LANGUAGE", {*p.language});
    if (p.valueType)
        add("VALUE", {nameOf(kValueTypes, *p.valueType)});
    if (p.pref)
        add("PREF", {QString::number(*p.pref)});
    if (p.altId)
        add("ALTID", {*p.altId});
    // An empty list is left out: without values the line writer would produce a bare PID.
    if (p.pid && !p.pid->empty()) {
        std::vector<QString> values;
        for (const Pid &pid : *p.pid)
            values.push_back(vcardText(pid));
        add("PID", std::move(values));
    }
    if (p.types && !p.types->empty()) {
        std::vector<QString> values;
        for (const TypeParameter &type : *p.types)
            values.push_back(vcardText(type));
        add("TYPE", std::move(values));
    }
    if (p.mediaType)
        add("MEDIATYPE", {*p.mediaType});
    if (p.calscale)
        add("CALSCALE", {*p.calscale});
    if (p.sortAs && !p.sortAs->empty())
        add("SORT-AS", *p.sortAs);
    if (p.geo)
        add("GEO", {*p.geo});
    if (p.timezone)
        add("TZ", {vcardText(*p.timezone)});
    if (p.label)
        add("LABEL", {*p.label});
    if (p.extensions)
        for (const Extension &extension : *p.extensions)
            out.push_back(LineParameter{.name = extension.name, .values = extension.values});
    return out;
}

} // namespace tvmcore
