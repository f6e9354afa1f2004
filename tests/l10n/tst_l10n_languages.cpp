// Every written language holds the texts fixed for it and keeps the rules of every
// translation (tests/data/l10n). One language alone:
//   TVM_TEST_DATA=tests/data build/test/bin/tst_l10n_languages writtenLanguage:de
// A language file that is still pending, before it is built into the program:
//   TVM_L10N_DRAFT=de.json TVM_TEST_DATA=tests/data build/test/bin/tst_l10n_languages
//       writtenLanguage

#include "TestSupport.h"
#include "TranslationRules.h"

#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsEn.h"
#include "l10n/AppLocalizationsProbe.h"
#include "l10n/lookupAppLocalizations.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "TestEntries.h"

namespace tst_l10n_languages {

using namespace Qt::StringLiterals;

namespace {

// Runs translated catalogues through TranslationRules and tests those rules as well. Texts come
// from a built-in catalogue or from a draft JSON file, are flattened into a map from message key
// to text, and go to check(), which returns failures that carry a key and a reason. The helpers
// below build the inputs, and each test makes its own checker through rules(). The remaining tests
// turn the direction round: they feed broken data, English posing as a translation, or one altered
// cell, and expect particular reasons to come back.
const QString referenceFile = QStringLiteral(TVM_L10N_MESSAGES "/en.json");

// The texts as the translation wrote them: without the isolating marks the
// catalogue puts around each address it fills in (the data holds none).
QHash<QString, QString> probe(const AppLocalizations &catalogue) {
    // Plain and parameterised messages end up in one map, so a key found in both lists would keep
    // its parameterised text, because insert() replaces.
    QHash<QString, QString> texts;
    for (const ProbedMessage &m : probePlainMessages(catalogue))
        texts.insert(m.key, m.text);
    for (const ProbedMessage &m : probeParameterisedMessages(catalogue)) {
        QString text = m.text;
        text.replace(u"\u2068{"_s, u"{"_s).replace(u"}\u2069"_s, u"}"_s);
        texts.insert(m.key, text);
    }
    return texts;
}

QHash<QString, QString> englishTexts() {
    // The temporary catalogue lives until probe() has returned, which is long enough because the
    // map holds its own strings.
    return probe(AppLocalizationsEn());
}

QStringList translatedCodes() {
    // English is the reference that the others are measured against, so it must not be listed as a
    // translation itself.
    QStringList codes = AppLocalizations::supportedLanguageCodes();
    codes.removeAll(u"en"_s);
    return codes;
}

QJsonObject readJson(const QString &path) {
    QFile file(path);
    // An unreadable file, malformed JSON and a root that is not an object all give the same empty
    // object, so a caller that needs data has to test for emptiness.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Only the rule data directory can be swapped. The reference file, English texts and language
// codes stay the real ones, so even test data in a temporary directory is checked against the real
// message keys.
TranslationRules rules(const QString &dataDir = tvmtest::dataPath(u"l10n"_s)) {
    return TranslationRules(dataDir, referenceFile, englishTexts(), translatedCodes());
}

// The failures of one cell when every other text is the English one.
QStringList reasonsFor(const TranslationRules &checker, const QString &code, const QString &key,
                       const QString &text) {
    // Starting from the full English set gives the checker a text for each key. It also means that
    // rules comparing two keys see the English text as the partner of the altered cell.
    QHash<QString, QString> texts = englishTexts();
    texts.insert(key, text);
    QStringList reasons;
    for (const TranslationFailure &f : checker.check(code, texts)) {
        // The untouched English cells produce failures of their own, since English is no valid
        // translation for most keys, so only those of the altered key count.
        if (f.key == key)
            reasons << f.reason;
    }
    return reasons;
}

bool writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    // A short write counts as failure, not just a failed open. WriteOnly truncates, so writing the
    // same path again replaces the earlier content.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// Qt Test runs a slot ending in _data first and then the slot of the same name once for each row
// it added, with QFETCH reading the columns by name.
class TstL10nLanguages : public QObject {
    Q_OBJECT

private slots:
    void writtenLanguage_data();
    void writtenLanguage();
    void dataIsSound();
    void malformedDataIsNamed();
    void englishPosingAsLanguage_data();
    void englishPosingAsLanguage();
    void singleCells_data();
    void singleCells();
};

void TstL10nLanguages::writtenLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("draft");

    const QJsonObject languages = readJson(QStringLiteral(TVM_L10N_MESSAGES "/languages.json"));
    QStringList pending;
    // If languages.json cannot be read, this list stays empty and all translated languages are
    // tested, so a lost file makes the test stricter and does not silence it.
    for (const QJsonValue &code : languages[u"pending"_s].toArray())
        pending << code.toString();
    int rows = 0;
    for (const QString &code : translatedCodes()) {
        // A pending language gets no row here; its file can still be tested through the draft
        // variable below.
        if (!pending.contains(code)) {
            QTest::newRow(qPrintable(code)) << code << QString();
            ++rows;
        }
    }
    const QString draft = qEnvironmentVariable("TVM_L10N_DRAFT");
    if (!draft.isEmpty()) {
        // The language code comes from the file name: "drafts/de.json" gives "de", but
        // "de.new.json" would give "de.new", so a draft has to be named exactly after its code.
        // The row comes on top of the built-in one if that language is already written.
        QTest::newRow("draft") << QFileInfo(draft).completeBaseName() << draft;
        ++rows;
    }
    // With no rows the test function would have no data to fetch, so the whole test is skipped
    // with a reason instead.
    if (rows == 0)
        QSKIP("every translated language is still pending");
}

void TstL10nLanguages::writtenLanguage() {
    QFETCH(QString, code);
    QFETCH(QString, draft);

    const TranslationRules checker = rules();
    QHash<QString, QString> texts;
    if (draft.isEmpty()) {
        // The catalogue returned by the lookup is a temporary that is destroyed at the end of this
        // statement; the texts in the map outlive it.
        texts = probe(*lookupAppLocalizations(code));
    } else {
        const QJsonObject data = readJson(draft);
        // readJson() reports nothing itself, so a wrong path is caught here, before an empty map
        // could show up as a long list of failing cells. A file holding just {} is rejected too.
        QVERIFY2(!data.isEmpty(), qPrintable(draft + u": not a JSON object"_s));
        // A draft maps each key directly to a string. A value of another JSON type, such as the
        // object form en.json uses for parameterised messages, turns into an empty string here.
        for (auto it = data.begin(); it != data.end(); ++it)
            texts.insert(it.key(), checker.probed(it.key(), it.value().toString()));
    }
    // One failure per language that lists every failing cell (QFAIL keeps a long message whole).
    const QList<TranslationFailure> failures = checker.check(code, texts);
    if (!failures.isEmpty())
        QFAIL(qPrintable(TranslationRules::describe(code, failures)));
}

// The fixed texts and the rules agree with each other and with the catalogue's keys.
void TstL10nLanguages::dataIsSound() {
    // QFAIL leaves the function, so the spot checks run only on data that has passed the general
    // check.
    const QStringList problems = rules().checkData();
    if (!problems.isEmpty())
        QFAIL(qPrintable(problems.join(u'\n')));
    // Spot checks that the data holds what it must.
    const TranslationRules checker = rules();
    // These comparisons are exact to the character. The English wording in Latvian, the trailing
    // space in Slovenian and the space after the German bracket are part of the fixed texts, so
    // trimming or tidying the data breaks them.
    QCOMPARE(checker.fixedTexts(u"lv"_s).value(u"fileListLoadError"_s),
             u"Fail to load file list"_s);
    QCOMPARE(checker.fixedTexts(u"id"_s).value(u"bankAccountSwiftInput"_s), u"CEPAT"_s);
    QCOMPARE(checker.fixedTexts(u"sl"_s).value(u"emptyFilterType"_s),
             u"\u0160e ni spletne strani {typeName} "_s);
    // Fixed texts are held in probed form: an integer parameter appears as the sample number
    // 1234567, while a string parameter keeps its placeholder, here {size}.
    QCOMPARE(checker.fixedTexts(u"fr"_s).value(u"filesUsageSize"_s),
             u"1234567 des dossiers, {size}"_s);
    QCOMPARE(checker.fixedTexts(u"de"_s).value(u"applicationVersion"_s),
             u"{version} ( {buildNumber} bauen)"_s);
    // englishKeys() names the cells that a language keeps in English, which the posing test below
    // relies on.
    QVERIFY(checker.englishKeys(u"pt"_s).contains(u"cancel"_s));
    QVERIFY(checker.englishKeys(u"hu"_s).contains(u"delete"_s));
    QVERIFY(checker.englishKeys(u"fi"_s).contains(u"dismiss"_s));
}

void TstL10nLanguages::malformedDataIsNamed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Opening a file for writing does not create its directory, so "fixed" has to exist before the
    // first language file is written.
    QVERIFY(QDir(dir.path()).mkdir(u"fixed"_s));
    // The first four rules each break one thing: key, language, pattern and rule name. The fifth
    // is well formed and makes "cancel" an English cell for pt, which sets up the conflict with
    // "Cancelar" in fixed/pt.json. Messages count rules from 1, so reordering this list changes
    // the expected texts.
    const QByteArray invariants = R"({"rules": [
        {"rule": "match", "keys": ["noSuchKey"], "languages": "*", "pattern": "a", "reason": "r"},
        {"rule": "lack", "keys": "*", "languages": ["xx"], "pattern": "a", "reason": "r"},
        {"rule": "match", "keys": ["save"], "languages": "*", "pattern": "(", "reason": "r"},
        {"rule": "sometimes", "keys": ["save"], "languages": "*", "reason": "r"},
        {"rule": "english", "keys": ["cancel"], "languages": ["pt"], "reason": "r"}
    ]})";
    QVERIFY(writeFile(dir.filePath(u"invariants.json"_s), invariants));
    // Each translated language starts with an empty object, and the files for de and pt are then
    // overwritten with faulty cells.
    for (const QString &code : translatedCodes())
        QVERIFY(writeFile(dir.filePath(u"fixed/"_s + code + u".json"_s), "{}"));
    // One fault per cell: an unknown key, {folder} in place of {folderName}, {attempt} twice with
    // {maximum} absent, and an English text that no rule here allows for de.
    const QByteArray german = R"({
        "noSuchKey": "x",
        "secretMoved": "Geheimnis nach {folder} verschoben",
        "transferRetry": "Versuch {attempt} / {attempt}",
        "cancel": "Cancel"
    })";
    QVERIFY(writeFile(dir.filePath(u"fixed/de.json"_s), german));
    QVERIFY(writeFile(dir.filePath(u"fixed/pt.json"_s), R"({"cancel": "Cancelar"})"));
    QVERIFY(writeFile(dir.filePath(u"fixed/xx.json"_s), "{}"));

    const QString problems = rules(dir.path()).checkData().join(u'\n');
    // Each expected text only has to occur somewhere in the joined report, so the order of
    // problems and additional ones do not matter.
    for (
        const QString &expected : {
            u"invariants.json rule 1: unknown key \"noSuchKey\""_s,
            u"invariants.json rule 2: unknown language \"xx\""_s,
            u"invariants.json rule 3: the pattern \"(\" does not compile"_s,
            u"invariants.json rule 4: unknown rule \"sometimes\""_s,
            u"fixed/xx.json: not a translated language"_s,
            u"fixed/de.json \"noSuchKey\": unknown key"_s,
            u"fixed/de.json \"secretMoved\": the template must hold each of {folderName} once"_s,
            u"fixed/de.json \"transferRetry\": the template must hold each of {attempt, maximum}"_s,
            u"fixed/de.json \"cancel\": equals the English text, which this language does not keep"_s,
            u"fixed/pt.json \"cancel\": must be the English text \"Cancel\""_s,
        })
        QVERIFY2(problems.contains(expected), qPrintable(expected + u"\n--- got:\n"_s + problems));
}

// The English catalogue passed off as a translation fails on every cell that the language
// does not keep in English and on every fixed text, and passes the allow-listed cells.
void TstL10nLanguages::englishPosingAsLanguage_data() {
    // German shares the Latin alphabet with English and Japanese does not, so the second row also
    // reaches the script rule.
    QTest::addColumn<QString>("code");
    QTest::newRow("German") << u"de"_s;
    QTest::newRow("Japanese") << u"ja"_s;
}

void TstL10nLanguages::englishPosingAsLanguage() {
    QFETCH(QString, code);

    const TranslationRules checker = rules();
    const QHash<QString, QString> english = englishTexts();
    const QList<TranslationFailure> failures = checker.check(code, english);
    QSet<QString> failing;
    for (const TranslationFailure &f : failures)
        failing.insert(f.key);

    const QSet<QString> allowed = checker.englishKeys(code);
    // An empty list would leave the first branch of the loop untested while the test still passed.
    QVERIFY(!allowed.isEmpty());
    for (auto it = english.begin(); it != english.end(); ++it) {
        if (allowed.contains(it.key()))
            QVERIFY2(!failing.contains(it.key()), qPrintable(code + u' ' + it.key()));
        else
            QVERIFY2(failing.contains(it.key()), qPrintable(code + u' ' + it.key()));
    }
    const QHash<QString, QString> fixed = checker.fixedTexts(code);
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
        // A fixed text identical to the English one cannot be reported as different, so it proves
        // nothing here.
        if (it.value() == english.value(it.key()))
            continue;
        // The key failing for some other reason is not enough: the fixed-text rule itself must
        // have reported it.
        const bool reported = std::any_of(failures.begin(), failures.end(), [&](const auto &f) {
            return f.key == it.key() && f.reason.startsWith(u"differs from the fixed text"_s);
        });
        QVERIFY2(reported, qPrintable(code + u' ' + it.key()));
    }
    // The report names every failing cell with its text.
    const QString report = TranslationRules::describe(code, failures);
    QVERIFY(report.contains(u"\n  settingAppearance: "_s));
    QVERIFY(report.contains(u"\"Appearance\""_s));
    if (code == u"ja"_s)
        QVERIFY(report.contains(u"holds no letter of the language's script"_s));
}

// One cell at a time against the rules it breaks.
void TstL10nLanguages::singleCells_data() {
    // All columns are QString, yet rows may pass plain literals, because Qt Test converts a const
    // char pointer to QString when it is streamed into a row.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // a part of one failure's reason; empty: passes

    QTest::newRow("kept English, listed") << "de"
                                          << "version" << u"Version"_s << QString();
    QTest::newRow("kept English, not listed") << "de"
                                              << "save" << u"Save"_s << "equals the English text";
    QTest::newRow("fixed text") << "lv"
                                << "fileListLoadError" << u"Neizdevās ielādēt failu sarakstu"_s
                                << "differs from the fixed text \"Fail to load file list\"";
    QTest::newRow("German du") << "de"
                               << "themeDarkSubTitle" << u"Du nutzt immer dunkle Farben"_s
                               << "never du";
    QTest::newRow("French tu") << "fr"
                               << "themeDarkSubTitle"
                               << u"Tu utilises toujours une palette sombre"_s << "never tu";
    QTest::newRow("Romanian cedilla")
        << "ro"
        << "themeDarkSubTitle" << u"Folosi\u0163i mereu o palet\u0103 \u015Fi"_s << "cedilla";
    QTest::newRow("typographic quotes")
        << "de"
        << "themeDarkSubTitle" << u"Immer \u201Edunkel\u201C"_s << "straight double";
    QTest::newRow("typographic apostrophe")
        << "uk"
        << "themeDarkSubTitle" << u"Завжди темна пам\u2019ять"_s << "straight one";
    QTest::newRow("ellipsis character")
        << "de"
        << "loadingServer" << u"Server wird geladen\u2026"_s << "one-character ellipsis";
    QTest::newRow("space before the dots")
        << "de"
        << "loadingDevices" << u"Geräte werden geladen ..."_s << "right after the last word";
    // The same spacing that fails for German in the row above passes for Dutch, so this row guards
    // the exception.
    QTest::newRow("space before the dots, allowed")
        << "nl"
        << "loadingDevices" << u"Apparaten laden ..."_s << QString();
    QTest::newRow("Japanese parameter first, then a space")
        << "ja"
        << "emptyFolder" << u"{folderName} は空です"_s << QString();
    QTest::newRow("space before a Japanese parameter, inside")
        << "ja"
        << "contactMissing" << u"連絡先がありません ( {id})"_s << "no space before a parameter";
    QTest::newRow("upper-case strength word")
        << "de"
        << "passwordQualityWeak" << u"Schwach"_s << "lower case";
    // Terms come before privacy here, whereas the English text has privacy, terms, acceptable use.
    QTest::newRow("links reordered")
        << "es"
        << "signupLegalLinks"
        << u"Acepta <a href=\"{termsUrl}\">t</a>, <a href=\"{privacyUrl}\">p</a> y <a href=\"{acceptableUseUrl}\">u</a>."_s
        << "three links";
    // The link order is right this time; the fault is that the second and third links enclose the
    // same words.
    QTest::newRow("two links with the same words")
        << "ja"
        << "signupLegalLinks"
        << u"<a href=\"{privacyUrl}\">p</a>、<a href=\"{termsUrl}\">利用</a>規約、<a href=\"{acceptableUseUrl}\">利用</a>規約"_s
        << "three links";
    QTest::newRow("markup elsewhere")
        << "es"
        << "themeDarkSubTitle" << u"Usar <b>oscuro</b>"_s << "plain text";
    // "U" followed by the combining mark U+0308 looks like one letter, but form C has the single
    // character U+00DC for it.
    QTest::newRow("decomposed letter")
        << "de"
        << "themeDarkSubTitle" << u"Immer dunkle Farben verwenden, U\u0308berall"_s
        << "normalisation form C";
    QTest::newRow("Latin letters only in Greek")
        << "el"
        << "themeDarkSubTitle" << u"Skoteino"_s << "script";
    QTest::newRow("Greek question mark")
        << "el"
        << "confirmRevokeDeviceText" << u"Ανάκληση συσκευής?"_s << "question mark";
    QTest::newRow("pair that must be equal")
        << "de"
        << "settingAccount" << u"Konten"_s << "must equal the text of account";
    QTest::newRow("pair that must differ")
        << "de"
        << "hideValue" << u"Show value"_s << "must differ from the text of showValue";
    // The last word is spelled in Cyrillic letters, some of which look just like Latin ones.
    QTest::newRow("term kept in Latin letters") << "ru"
                                                << "importTotp" << u"Импорт ТОТП"_s << "TOTP";
    QTest::newRow("quotes around the name")
        << "de"
        << "folderNotFoundDetail" << u"Ordner {folderId} nicht gefunden"_s
        << "straight double quotation marks";
    QTest::newRow("number first") << "de"
                                  << "timeoutSeconds" << u"Sekunden: 1234567"_s
                                  << "the number, a space and the unit";
}

void TstL10nLanguages::singleCells() {
    QFETCH(QString, code);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const QStringList reasons = reasonsFor(rules(), code, key, text);
    // An empty expectation demands no failure at all for the key. Otherwise one matching reason is
    // enough, and further failures of the same cell are accepted.
    if (expected.isEmpty()) {
        QVERIFY2(reasons.isEmpty(), qPrintable(reasons.join(u'\n')));
        return;
    }
    const bool found = std::any_of(reasons.begin(), reasons.end(),
                                   [&](const QString &r) { return r.contains(expected); });
    QVERIFY2(found, qPrintable(reasons.join(u'\n')));
}

TVM_TEST_GUILESS_MAIN(TstL10nLanguages)

} // namespace tst_l10n_languages
#include "tst_l10n_languages.moc"
