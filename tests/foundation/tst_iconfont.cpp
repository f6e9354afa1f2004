/*
 * Checks the icon font through the two lookups the tests use: the family name it is loaded under,
 * and whether it has a glyph for a code point.
 */
#include "icons/IconFont.h"

#include <QGuiApplication>
#include <QTest>

#include "TestEntries.h"

namespace tst_iconfont {

class IconFontTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsFromResources() {
        QCOMPARE(IconFont::family(), QStringLiteral("Material Symbols Outlined"));
    }

    void findsGlyphsByCodePoint_data() {
        QTest::addColumn<uint>("codePoint");
        QTest::newRow("lock") << 0xE897u;
        QTest::newRow("key") << 0xE73Cu;
        QTest::newRow("folder") << 0xE2C7u;
        QTest::newRow("search") << 0xE8B6u;
        QTest::newRow("settings") << 0xE8B8u;
    }
    void findsGlyphsByCodePoint() {
        QFETCH(uint, codePoint);
        QVERIFY(IconFont::hasGlyph(char32_t(codePoint)));
    }

    // U+1F600 is an emoji that needs more than 16 bits, so the full char32_t value has to be
    // looked up.
    void lacksGlyphsOutsideTheFont() { QVERIFY(!IconFont::hasGlyph(U'\U0001F600')); }
};

TVM_TEST_MAIN(IconFontTest)

} // namespace tst_iconfont
#include "tst_iconfont.moc"
