// Every character of every language's texts, and of every language's own
// name on the language page, has a glyph in the fonts the project installs
// (scripts/setup; the tests see those fonts only): no language shows empty
// boxes.

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QTest>
#include <QTextLayout>

#include "TestEntries.h"

namespace tst_l10n_fonts {

namespace {

QString textsOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    QString all;
    for (auto it = data.begin(); it != data.end(); ++it)
        all += it->isString() ? it->toString() : it->toObject().value(QStringLiteral("text")).toString();
    return all;
}

// The characters drawn: neither spaces nor invisible marks of direction.
QList<char32_t> drawnCharacters(const QString &text) {
    QSet<char32_t> seen;
    QList<char32_t> drawn;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (QChar::isSpace(c) || category == QChar::Other_Format ||
            category == QChar::Other_Control || seen.contains(c))
            continue;
        seen.insert(c);
        drawn.append(c);
    }
    return drawn;
}

// Whether the character, laid out in the application's font with the
// fallbacks the font system picks, draws a real glyph (index 0 is the empty
// box).
bool hasGlyph(char32_t c, const QFont &font) {
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun &run : runs)
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

} // namespace

class TstL10nFonts : public QObject {
    Q_OBJECT

private slots:
    void everyLanguageHasItsGlyphs_data() {
        QTest::addColumn<QString>("code");
        const QStringList files =
            QDir(QStringLiteral(TVM_L10N_MESSAGES)).entryList({QStringLiteral("??.json")});
        QCOMPARE(files.size(), 30);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file.left(2))) << file.left(2);
    }
    void everyLanguageHasItsGlyphs() {
        QFETCH(QString, code);
        const QString texts =
            textsOf(QStringLiteral(TVM_L10N_MESSAGES "/") + code + QStringLiteral(".json"));
        QVERIFY(!texts.isEmpty());
        const QString name = QLocale(code).nativeLanguageName();
        const QFont font = QGuiApplication::font();
        QString missing;
        for (const char32_t c : drawnCharacters(texts + name))
            if (!hasGlyph(c, font))
                missing += QString::fromUcs4(&c, 1);
        QVERIFY2(missing.isEmpty(), qPrintable(code + QStringLiteral(" lacks glyphs for: ") +
                                               missing.left(40)));
    }
};

TVM_TEST_MAIN(TstL10nFonts)

} // namespace tst_l10n_fonts
#include "tst_l10n_fonts.moc"
