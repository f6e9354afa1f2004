/*
 * Loads a reference file, a rule list and one file of fixed texts per language, then judges
 * translated texts against them. The constructor reads all three in that order, because the rules
 * and the fixed texts are checked against the keys the reference supplies. Faults in the data
 * never stop loading: they gather in one shared problem list, which checkData() returns along with
 * what the fixed texts themselves break. check() runs the same cell checks on a full set of texts
 * for one language and returns failures, which describe() turns into a message.
 */
#include "TranslationRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// A name starts with a letter and goes on with letters or digits, so "{count2}" matches while
// "{}", "{2x}" and "{a_b}" do not. readFixed() relies on this: whatever fails to match leaves its
// braces behind and is caught there.
const QRegularExpression placeholder(u"\\{([A-Za-z][A-Za-z0-9]*)\\}"_s);

// On failure it appends one message to the caller's list and returns an empty object, so callers
// carry on with no entries instead of testing for an error.
QJsonObject readObject(const QString &path, QStringList &problems) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << path + u": cannot be read"_s;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        problems << path + u": not a JSON object: "_s + error.errorString();
        return {};
    }
    return document.object();
}

const QHash<QString, QChar::Script> &scriptNames() {
    static const QHash<QString, QChar::Script> names{
        {u"Arabic"_s, QChar::Script_Arabic},     {u"Cyrillic"_s, QChar::Script_Cyrillic},
        {u"Greek"_s, QChar::Script_Greek},       {u"Han"_s, QChar::Script_Han},
        {u"Hangul"_s, QChar::Script_Hangul},     {u"Hiragana"_s, QChar::Script_Hiragana},
        {u"Katakana"_s, QChar::Script_Katakana}, {u"Latin"_s, QChar::Script_Latin},
    };
    return names;
}

// One matching letter is enough, so a text mixing scripts passes. Only letters count: digits,
// spaces and punctuation cannot satisfy the test. The text is walked as UCS-4 so that a character
// outside the basic plane is seen whole and not as two surrogates.
bool holdsScript(const QString &text, const QList<QChar::Script> &scripts) {
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c) && scripts.contains(QChar::script(c)))
            return true;
    }
    return false;
}

QString quoted(const QString &text) {
    return u'"' + text + u'"';
}

} // namespace

// The order of the calls matters. readReference() fills _keys and _parameters; readRules()
// resolves "*" and "except" against _keys, and readFixed() rejects unknown keys and compares
// placeholders with _parameters. Run earlier, they would report every key as unknown.
TranslationRules::TranslationRules(const QString &dataDir, const QString &referenceFile,
                                   const QHash<QString, QString> &english, const QStringList &codes)
    : _english(english), _codes(codes) {
    readReference(referenceFile);
    readRules(dataDir + u"/invariants.json"_s);
    readFixed(dataDir + u"/fixed"_s);
}

void TranslationRules::readReference(const QString &referenceFile) {
    const QJsonObject data = readObject(referenceFile, _problems);
    for (auto it = data.begin(); it != data.end(); ++it) {
        // The key is recorded before its value is inspected, so an entry that is not an object
        // still counts as a key. It merely has no parameters, and its fixed text may then hold no
        // placeholder.
        _keys << it.key();
        if (!it.value().isObject())
            continue;
        QList<Parameter> parameters;
        for (const QJsonValue &p : it.value()[u"parameters"_s].toArray())
            parameters.append({p[u"name"_s].toString(), p[u"type"_s].toString() == u"integer"_s});
        _parameters.insert(it.key(), parameters);
    }
}

// Turns a rule's selection into names. With de, fr and pl in "all", "*" gives all three, ["fr"]
// gives fr, and {"except": ["de"]} gives fr and pl. Any other shape is reported and selects
// nothing. A list keeps its written order, while "except" keeps the order of "all".
QStringList TranslationRules::resolve(const QJsonValue &selection, const QStringList &all,
                                      const QString &where, const QString &what) {
    if (selection.isString() && selection.toString() == u"*"_s)
        return all;
    QStringList names;
    QJsonArray listed;
    bool except = false;
    if (selection.isArray()) {
        listed = selection.toArray();
    } else if (selection.isObject() && selection.toObject().keys() == QStringList{u"except"_s}) {
        listed = selection[u"except"_s].toArray();
        except = true;
    } else {
        _problems << where + u": \""_s + what +
                         u"\" must be a list, \"*\" or {\"except\": [...]}"_s;
        return {};
    }
    // An unknown name is reported but stays in the list, so a two-key rule still has two keys and
    // draws no second message about its count. Later checks skip a key that the texts do not
    // contain.
    for (const QJsonValue &v : listed) {
        if (!all.contains(v.toString()))
            _problems << where + u": unknown "_s + what + u' ' + quoted(v.toString());
        names << v.toString();
    }
    if (!except)
        return names;
    QStringList rest;
    for (const QString &name : all) {
        if (!names.contains(name))
            rest << name;
    }
    return rest;
}

// A rule with an unknown kind or an unusable pattern is dropped. One with a missing reason or a
// wrong number of keys is reported and kept, so code that uses the rules cannot assume that a same
// or differ rule has exactly two keys.
void TranslationRules::readRules(const QString &path) {
    static const QHash<QString, Kind> kinds{
        {u"english"_s, Kind::English}, {u"same"_s, Kind::Same}, {u"differ"_s, Kind::Differ},
        {u"match"_s, Kind::Match},     {u"lack"_s, Kind::Lack}, {u"nfc"_s, Kind::Nfc},
        {u"script"_s, Kind::Script},
    };
    const QString file = QFileInfo(path).fileName();
    const QJsonArray rows = readObject(path, _problems).value(u"rules"_s).toArray();
    // An unreadable file also ends up here with no rows, so it yields two messages: the read error
    // and this one.
    if (rows.isEmpty())
        _problems << file + u": no rules"_s;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        // Rules are numbered from 1 in messages: the first element of the array is "rule 1".
        const QString where = file + u" rule "_s + QString::number(i + 1);
        Rule rule;
        rule.index = int(i + 1);
        if (!kinds.contains(row[u"rule"_s].toString())) {
            _problems << where + u": unknown rule "_s + quoted(row[u"rule"_s].toString());
            continue;
        }
        rule.kind = kinds.value(row[u"rule"_s].toString());
        rule.reason = row[u"reason"_s].toString();
        if (rule.reason.trimmed().isEmpty())
            _problems << where + u": no reason"_s;
        rule.keys = resolve(row[u"keys"_s], _keys, where, u"key"_s);
        rule.languages = resolve(row[u"languages"_s], _codes, where, u"language"_s);
        if ((rule.kind == Kind::Same || rule.kind == Kind::Differ) && rule.keys.size() != 2)
            _problems << where + u": a same or differ rule names two keys"_s;
        if (rule.kind == Kind::Match || rule.kind == Kind::Lack) {
            rule.pattern.setPattern(row[u"pattern"_s].toString());
            // An empty pattern is valid but matches every text, so a match rule would never fail
            // and a lack rule would always fail.
            if (rule.pattern.pattern().isEmpty() || !rule.pattern.isValid()) {
                _problems << where + u": the pattern "_s + quoted(rule.pattern.pattern()) +
                                 u" does not compile: "_s + rule.pattern.errorString();
                continue;
            }
            rule.pattern.optimize();
        }
        if (rule.kind == Kind::Script) {
            const QJsonObject scripts = row[u"scripts"_s].toObject();
            for (const QString &code : rule.languages) {
                QList<QChar::Script> list;
                for (const QJsonValue &name : scripts.value(code).toArray()) {
                    // An unknown script name is reported and a default value is still added, so
                    // the list is not empty and the "no script" message below is kept for
                    // languages that list nothing.
                    if (!scriptNames().contains(name.toString()))
                        _problems << where + u": unknown script "_s + quoted(name.toString());
                    list << scriptNames().value(name.toString());
                }
                if (list.isEmpty())
                    _problems << where + u": no script for "_s + quoted(code);
                rule.scripts.insert(code, list);
            }
        }
        _rules << rule;
    }
}

void TranslationRules::readFixed(const QString &dir) {
    // This pass finds files without a language; the loop over _codes below finds languages without
    // a file. Chopping five characters removes ".json", so "de.json" gives "de".
    for (const QString &name : QDir(dir).entryList({u"*.json"_s}, QDir::Files)) {
        const QString code = name.chopped(5);
        if (!_codes.contains(code))
            _problems << u"fixed/"_s + name + u": not a translated language"_s;
    }
    for (const QString &code : _codes) {
        const QString where = u"fixed/"_s + code + u".json"_s;
        if (!QFileInfo::exists(dir + u'/' + code + u".json"_s)) {
            _problems << where + u": missing"_s;
            continue;
        }
        const QJsonObject data = readObject(dir + u'/' + code + u".json"_s, _problems);
        QHash<QString, QString> texts;
        for (auto it = data.begin(); it != data.end(); ++it) {
            const QString entry = where + u' ' + quoted(it.key());
            if (!_keys.contains(it.key())) {
                _problems << entry + u": unknown key"_s;
                continue;
            }
            if (!it.value().isString() || it.value().toString().isEmpty()) {
                _problems << entry + u": the text must be a non-empty string"_s;
                continue;
            }
            const QString text = it.value().toString();
            QStringList used;
            for (const QRegularExpressionMatch &m : placeholder.globalMatch(text))
                used << m.captured(1);
            QStringList expected;
            for (const Parameter &p : _parameters.value(it.key()))
                expected << p.name;
            // Both lists are sorted so that a translation may reorder placeholders. With
            // parameters name and count, "{count}: {name}" passes, but "{name} {name}" gives name
            // twice and fails, as does leaving one out. Duplicates are kept in the list for this
            // reason.
            QStringList sortedUsed = used;
            sortedUsed.sort();
            expected.sort();
            // With the valid placeholders removed, any brace still left belongs to a malformed
            // one, such as "{first name}". The name comparison alone would not notice it.
            QString rest = text;
            rest.remove(placeholder);
            if (sortedUsed != expected || rest.contains(u'{') || rest.contains(u'}')) {
                _problems << entry + u": the template must hold each of {"_s +
                                 expected.join(u", "_s) + u"} once and no other brace: "_s + text;
                continue;
            }
            // Only entries that passed every test are stored. A rejected one is treated later as
            // if the key had no fixed text.
            texts.insert(it.key(), text);
        }
        _fixed.insert(code, texts);
    }
}

// Fills each integer placeholder with 1234567 and leaves the others as written: "{name}: {count}"
// becomes "{name}: 1234567" when only count is an integer. Fixed texts are compared literally in
// this form, so the texts given to check() and the English texts must carry the same digits and
// the same untouched placeholders.
QString TranslationRules::probed(const QString &key, const QString &text) const {
    QString result = text;
    for (const Parameter &p : _parameters.value(key)) {
        if (p.integer)
            result.replace(u'{' + p.name + u'}', u"1234567"_s);
    }
    return result;
}

QHash<QString, QString> TranslationRules::fixedTexts(const QString &code) const {
    QHash<QString, QString> result;
    const QHash<QString, QString> fixed = _fixed.value(code);
    for (auto it = fixed.begin(); it != fixed.end(); ++it)
        result.insert(it.key(), probed(it.key(), it.value()));
    return result;
}

// Unites the keys of every English rule that covers the language. checkCells() uses the set to
// exempt these keys from the ban on English text and from the script rules; without that, a cell
// obeying its English rule would fail the ban.
QSet<QString> TranslationRules::englishKeys(const QString &code) const {
    QSet<QString> keys;
    for (const Rule &rule : _rules) {
        if (rule.kind == Kind::English && rule.languages.contains(code))
            keys.unite(QSet<QString>(rule.keys.begin(), rule.keys.end()));
    }
    return keys;
}

QList<TranslationFailure> TranslationRules::check(const QString &code,
                                                  const QHash<QString, QString> &texts) const {
    return checkCells(code, texts, true);
}

// With `whole` every key must be present and every fixed text must match; without it
// only the cells given are checked, as the data check does with the fixed cells.
QList<TranslationFailure> TranslationRules::checkCells(const QString &code,
                                                       const QHash<QString, QString> &texts,
                                                       bool whole) const {
    QList<TranslationFailure> failures;
    // A key absent from the texts is reported with an empty text.
    const auto fail = [&](const QString &key, const QString &reason) {
        failures.append({key, reason, texts.value(key)});
    };
    // An unknown language gives a single failure with an empty key and the code as its text, and
    // no cell is checked.
    if (!_codes.contains(code)) {
        failures.append({QString(), u"not a translated language"_s, code});
        return failures;
    }
    const QHash<QString, QString> fixed = fixedTexts(code);
    const QSet<QString> english = englishKeys(code);
    if (whole) {
        for (const QString &key : _keys) {
            if (!texts.contains(key))
                fail(key, u"missing"_s);
            else if (fixed.contains(key) && texts.value(key) != fixed.value(key))
                fail(key, u"differs from the fixed text "_s + quoted(fixed.value(key)));
        }
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            if (!_keys.contains(it.key()))
                fail(it.key(), u"unknown key"_s);
        }
    }
    // Iterating a QHash has no defined order, so failures from this loop may come in a different
    // order from run to run.
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (_english.contains(it.key()) && it.value() == _english.value(it.key()) &&
            !english.contains(it.key()))
            fail(it.key(), u"equals the English text, which this language does not keep"_s);
    }
    for (const Rule &rule : _rules) {
        if (!rule.languages.contains(code))
            continue;
        const QString because = u" ("_s + rule.reason + u')';
        if (rule.kind == Kind::Same || rule.kind == Kind::Differ) {
            // value() returns an empty string where at() would assert, which matters because rules
            // with fewer than two keys are kept. If there are more than two, only the first two
            // are compared.
            const QString &a = rule.keys.value(0);
            const QString &b = rule.keys.value(1);
            if (!texts.contains(a) || !texts.contains(b))
                continue;
            const bool equal = texts.value(a) == texts.value(b);
            // Either cell may be the wrong one, so both are reported.
            if (rule.kind == Kind::Same && !equal) {
                fail(a,
                     u"must equal the text of "_s + b + u", "_s + quoted(texts.value(b)) + because);
                fail(b,
                     u"must equal the text of "_s + a + u", "_s + quoted(texts.value(a)) + because);
            }
            if (rule.kind == Kind::Differ && equal) {
                fail(a, u"must differ from the text of "_s + b + because);
                fail(b, u"must differ from the text of "_s + a + because);
            }
            continue;
        }
        for (const QString &key : rule.keys) {
            if (!texts.contains(key))
                continue;
            const QString &text = texts.value(key);
            switch (rule.kind) {
            case Kind::English:
                if (text != _english.value(key))
                    fail(key,
                         u"must be the English text "_s + quoted(_english.value(key)) + because);
                break;
            case Kind::Match:
                // The match is not anchored: the pattern "ab" accepts "xaby". A rule about the
                // whole text needs its own anchors.
                if (!rule.pattern.match(text).hasMatch())
                    fail(key, u"does not match /"_s + rule.pattern.pattern() + u'/' + because);
                break;
            case Kind::Lack: {
                const QRegularExpressionMatch m = rule.pattern.match(text);
                if (m.hasMatch())
                    fail(key, u"holds "_s + quoted(m.captured()) + because);
                break;
            }
            case Kind::Nfc:
                // A text holding "e" followed by the combining accent U+0301 normalises to the
                // single character U+00E9, so it differs from its normalised form and fails
                // although both look alike.
                if (text != text.normalized(QString::NormalizationForm_C))
                    fail(key, u"is not in normalisation form C"_s + because);
                break;
            case Kind::Script:
                // Fixed texts and kept English may lack the language's script. In the data check
                // every cell is a fixed one, so script rules report nothing there.
                if (!fixed.contains(key) && !english.contains(key) &&
                    !holdsScript(text, rule.scripts.value(code)))
                    fail(key, u"holds no letter of the language's script"_s + because);
                break;
            case Kind::Same:
            case Kind::Differ:
                break;
            }
        }
    }
    return failures;
}

QStringList TranslationRules::checkData() const {
    // Starts from a copy of the problems found while loading, so the method stays const and
    // repeated calls do not pile up messages.
    QStringList problems = _problems;
    for (const QString &code : _codes) {
        const QString file = u"fixed/"_s + code + u".json"_s;
        const QHash<QString, QString> fixed = fixedTexts(code);
        for (const TranslationFailure &f : checkCells(code, fixed, false))
            problems << file + u' ' + quoted(f.key) + u": "_s + f.reason + u": "_s + f.text;
        // Keys whose texts are one: a fixed text fixes its partner too.
        for (const Rule &rule : _rules) {
            // checkCells() skips a same rule when one of its two cells is absent, so a half-fixed
            // pair is caught here instead. The size test protects the at() calls below from rules
            // kept with a wrong number of keys.
            if (rule.kind != Kind::Same || !rule.languages.contains(code) || rule.keys.size() != 2)
                continue;
            const bool a = fixed.contains(rule.keys.at(0));
            const bool b = fixed.contains(rule.keys.at(1));
            // If only the first key is fixed, the message names the second as missing and the
            // first as the one it must equal; if only the second is fixed, the roles swap.
            if (a != b)
                problems << file + u' ' + quoted(rule.keys.at(a ? 1 : 0)) +
                                u": missing, though it must equal the fixed "_s +
                                rule.keys.at(a ? 0 : 1);
        }
    }
    return problems;
}

// Gives a heading such as "de: 2 failing cells", then one indented line per failure with its key,
// reason and quoted text.
QString TranslationRules::describe(const QString &code, const QList<TranslationFailure> &failures) {
    QString text = code + u": "_s + QString::number(failures.size()) + u" failing cells"_s;
    for (const TranslationFailure &f : failures)
        text += u"\n  "_s + f.key + u": "_s + f.reason + u": "_s + quoted(f.text);
    return text;
}
