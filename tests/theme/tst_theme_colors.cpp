/*
 * Compares the themes' palettes, style sheets and derived colours with fixed values, and covers
 * the width breakpoints and the text styles. In the table-driven tests a method ending in _data
 * fills the rows, and Qt Test runs the method of the same name once per row, fetching the columns
 * by name. themeNamed turns a row's theme name into the theme object to check. Two tests change
 * process-wide state, the current ThemeColors and the default QLocale, and set it back at their
 * end.
 */
#include "colors/Breakpoint.h"
#include "colors/TextStyles.h"
#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "colors/Themes.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "TestEntries.h"

namespace tst_theme_colors {

namespace {
// In a proportional font the narrow i and the wide W advance by different amounts; in a
// fixed-pitch font they advance equally. Both widths come from the same metrics object, so they
// are compared without a tolerance.
bool isMonospaced(const QFont &font) {
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i')) ==
           metrics.horizontalAdvance(QLatin1Char('W'));
}

// Names other than "default" and "dark" give the light theme, so a misspelt name in a row compares
// against light instead of failing. The result is a reference to the theme object itself, which
// themeForId relies on to compare addresses.
const Theme &themeNamed(const QString &name) {
    if (name == QLatin1String("default"))
        return Themes::defaultTheme();
    return name == QLatin1String("dark") ? Themes::darkTheme() : Themes::lightTheme();
}
} // namespace

class ThemeColorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paletteCarriesTheTableColours_data() {
        QTest::addColumn<QString>("theme");
        // Group and role travel as plain ints and are cast back to the palette's enums in the test
        // body.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        QTest::addColumn<QRgb>("expected");

        const int active = QPalette::Active, disabled = QPalette::Disabled;
        // surface, on surface, on surface variant, primary, chip, tertiary, error
        QTest::newRow("default window")
            << "default" << active << int(QPalette::Window) << 0xFF001030u;
        QTest::newRow("default text") << "default" << active << int(QPalette::Text) << 0xFFFFFFFFu;
        QTest::newRow("default highlight")
            << "default" << active << int(QPalette::Highlight) << 0xFF3970E9u;
        QTest::newRow("default button")
            << "default" << active << int(QPalette::Button) << 0xFF002B74u;
        // The u suffix is needed here: 0x1E1056CF fits an int, and Qt Test aborts when a cell's
        // type differs from its column's. The alpha 0x1E is 30 of 255, about 12% opaque.
        QTest::newRow("default disabled button")
            << "default" << disabled << int(QPalette::Button) << 0x1E1056CFu;
        QTest::newRow("dark base") << "dark" << active << int(QPalette::Base) << 0xFF1B1B1Fu;
        QTest::newRow("dark window text")
            << "dark" << active << int(QPalette::WindowText) << 0xFFE4E2E6u;
        QTest::newRow("dark placeholder")
            << "dark" << active << int(QPalette::PlaceholderText) << 0xFFC5C6D0u;
        QTest::newRow("dark button") << "dark" << active << int(QPalette::Button) << 0xFF23232Au;
        QTest::newRow("dark disabled button")
            << "dark" << disabled << int(QPalette::Button) << 0x1EC0C6DDu;
        QTest::newRow("dark bright text")
            << "dark" << active << int(QPalette::BrightText) << 0xFFFFB4ABu;
        QTest::newRow("light window") << "light" << active << int(QPalette::Window) << 0xFFFAFBFEu;
        QTest::newRow("light text") << "light" << active << int(QPalette::Text) << 0xFF1B1B1Fu;
        QTest::newRow("light placeholder")
            << "light" << active << int(QPalette::PlaceholderText) << 0xFF45464Fu;
        QTest::newRow("light highlight")
            << "light" << active << int(QPalette::Highlight) << 0xFF1056CFu;
        QTest::newRow("light highlighted text")
            << "light" << active << int(QPalette::HighlightedText) << 0xFFFFFFFFu;
        QTest::newRow("light tooltip")
            << "light" << active << int(QPalette::ToolTipBase) << 0xFFE1E2ECu;
        QTest::newRow("light visited link")
            << "light" << active << int(QPalette::LinkVisited) << 0xFF735471u;
        QTest::newRow("light disabled button")
            << "light" << disabled << int(QPalette::Button) << 0x50585E71u;
        // Alpha 0x61 is 97 of 255, about 38%, over the same 1B1B1F as the active text.
        QTest::newRow("light disabled text")
            << "light" << disabled << int(QPalette::Text) << 0x611B1B1Fu;
        // The same value as the active "light text" row: a window that loses the focus keeps its
        // text colour.
        QTest::newRow("light inactive text")
            << "light" << int(QPalette::Inactive) << int(QPalette::Text) << 0xFF1B1B1Fu;
    }
    void paletteCarriesTheTableColours() {
        QFETCH(QString, theme);
        QFETCH(int, group);
        QFETCH(int, role);
        QFETCH(QRgb, expected);
        const QColor actual =
            themeNamed(theme).palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role));
        // rgba() keeps the alpha. rgb() would report it as 0xFF, and the translucent disabled rows
        // could not match.
        QCOMPARE(actual.rgba(), expected);
    }

    void themesKeepTheirSchemeAndVariants() {
        const Theme &def = Themes::defaultTheme();
        QVERIFY(def.isDefaultTheme);
        // Being dark and being the default theme are separate answers: this theme is both, the
        // dark theme below only the first.
        QVERIFY(def.isDark());
        QCOMPARE(def.variants.primaryColor.rgba(), 0xFF001030u);
        QCOMPARE(def.scheme.secondaryContainer.rgba(), 0xFF00358Bu);
        // The signed-out theme raises its buttons in the chip colour, the
        // others in their accent colour.
        QCOMPARE(def.raisedButtonBackground().rgba(), 0xFF002B74u);
        QCOMPARE(Themes::darkTheme().raisedButtonBackground().rgba(), 0xFF0040A2u);
        QCOMPARE(Themes::lightTheme().raisedButtonBackground().rgba(), 0xFF1056CFu);
        // Alpha 0x50 is 80 of 255, about 31%, so the colour on screen also depends on the fill
        // below it.
        QCOMPARE(Themes::darkTheme().raisedButtonDisabledForeground().rgba(), 0x50DAE2FFu);

        QVERIFY(!Themes::darkTheme().isDefaultTheme);
        QVERIFY(Themes::darkTheme().isDark());
        QVERIFY(!Themes::lightTheme().isDark());
        QCOMPARE(Themes::lightTheme().scheme.onTertiaryContainer.rgba(), 0xFF2B122Bu);
        QCOMPARE(Themes::darkTheme().variants.indicatorColor.rgba(), 0xFFE4E2E6u);
    }

    void styleSheetsHaveEveryColourFilledIn_data() {
        QTest::addColumn<QString>("theme");
        // The search is case sensitive, so the colours are written in lower case.
        QTest::addColumn<QStringList>("mustContain");
        QTest::newRow("default") << "default" << QStringList{"#002b74",
                                                             "#71768b",
                                                             "#3970e9",
                                                             "#1056cf",
                                                             "border-radius: 8px",
                                                             ":/theme/check.png"};
        QTest::newRow("dark") << "dark" << QStringList{"#0040a2", "#dae2ff", "#23232a"};
        // These are colours pinned elsewhere in this class too: 1056cf is the light raised button,
        // eef3fc is surface1 and e7eefa the focus colour.
        QTest::newRow("light") << "light" << QStringList{"#1056cf", "#eef3fc", "#e7eefa"};
    }
    void styleSheetsHaveEveryColourFilledIn() {
        QFETCH(QString, theme);
        QFETCH(QStringList, mustContain);
        const QString sheet = themeNamed(theme).styleSheet;
        // Matches a leftover placeholder such as {accent}: letters alone between braces. A real
        // rule body such as "{ color: red; }" has spaces and a colon and does not match.
        static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z]+\\}"));
        QVERIFY2(!sheet.contains(placeholder), qPrintable(placeholder.match(sheet).captured()));
        // A substitution that swallowed or added a brace would leave the counts unequal, even with
        // no placeholder left over.
        QCOMPARE(sheet.count(QLatin1Char('{')), sheet.count(QLatin1Char('}')));
        for (const QString &part : mustContain)
            QVERIFY2(sheet.contains(part), qPrintable(part));
    }

    void themeForId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << "default" << false << "default";
        // The fixed ids are paired with the opposite system setting, light with a dark system and
        // dark with a light one, so a lookup that followed the system would fail here.
        QTest::newRow("light") << "light" << true << "light";
        QTest::newRow("dark") << "dark" << false << "dark";
        QTest::newRow("system dark") << "system" << true << "dark";
        QTest::newRow("system light") << "system" << false << "light";
        QTest::newRow("unknown id") << "sepia" << false << "default";
        // No case folding: "Dark" is an unknown id and gets the default theme, although the system
        // is dark too.
        QTest::newRow("ids are exact") << "Dark" << true << "default";
    }
    void themeForId() {
        QFETCH(QString, id);
        QFETCH(bool, systemDark);
        QFETCH(QString, expected);
        // Compares addresses, not colours: forId has to return the shared theme object, and an
        // equal copy would fail.
        QCOMPARE(&Themes::forId(id, systemDark), &themeNamed(expected));
    }

    void themeDependentColours_data() {
        // The id and the theme worn are separate inputs to ThemeColors; the rows at the end let
        // them differ to show which one decides each colour.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("wearing");
        QTest::addColumn<QList<QRgb>>("expected"); // focus, border, surface0, surface1, surface3
        QTest::addColumn<QRgb>("appBarSmall");
        QTest::addColumn<QRgb>("appBarLarge");
        QTest::addColumn<bool>("dark");

        // The default theme is dark, yet has colours of its own.
        QTest::newRow("default") << "default"
                                 << "default"
                                 << QList<QRgb>{0xFF0040A2, 0xFF001848, 0xFF00143C, 0xFF002B74,
                                                0xFF1056CF}
                                 << QRgb(0xFF001030) << QRgb(0xFF001030) << true;
        QTest::newRow("dark") << "dark"
                              << "dark"
                              << QList<QRgb>{0xFF272931, 0xFF272931, 0xFF1F1F25, 0xFF23232A,
                                             0xFF2C2E38}
                              << QRgb(0xFF23232A) << QRgb(0xFF1B1B1F) << true;
        QTest::newRow("light") << "light"
                               << "light"
                               << QList<QRgb>{0xFFE7EEFA, 0xFFE7EEFA, 0xFFF5F8FD, 0xFFEEF3FC,
                                              0xFFE0E9F9}
                               << QRgb(0xFFEEF3FC) << QRgb(0xFFFAFBFE) << false;
        // Expects the same values as the light row: the id "system" has no colours of its own, so
        // the worn theme decides.
        QTest::newRow("system wearing light")
            << "system"
            << "light" << QList<QRgb>{0xFFE7EEFA, 0xFFE7EEFA, 0xFFF5F8FD, 0xFFEEF3FC, 0xFFE0E9F9}
            << QRgb(0xFFEEF3FC) << QRgb(0xFFFAFBFE) << false;
        // Only the id "default" picks the default colours; the default theme
        // worn under another id counts as dark.
        QTest::newRow("unknown id wearing default")
            << "sepia"
            << "default" << QList<QRgb>{0xFF272931, 0xFF272931, 0xFF1F1F25, 0xFF23232A, 0xFF2C2E38}
            << QRgb(0xFF23232A) << QRgb(0xFF001030) << true;
    }
    void themeDependentColours() {
        QFETCH(QString, id);
        QFETCH(QString, wearing);
        QFETCH(QList<QRgb>, expected);
        QFETCH(QRgb, appBarSmall);
        QFETCH(QRgb, appBarLarge);
        QFETCH(bool, dark);

        const ThemeColors colors(id, themeNamed(wearing));
        // The order has to match the comment on the expected column, since the lists are compared
        // position by position.
        const QList<QRgb> actual{colors.focusColor().rgba(), colors.borderColor().rgba(),
                                 colors.surface0().rgba(), colors.surface1().rgba(),
                                 colors.surface3().rgba()};
        QCOMPARE(actual, expected);
        QCOMPARE(colors.appBarBackgroundColor(true).rgba(), appBarSmall);
        // In the light and dark rows the small bar equals surface1 (0xFFEEF3FC for light) and the
        // large bar is a different colour. The default theme uses 0xFF001030 for both. In the
        // "sepia" row the small bar is the dark one, while the large bar still comes from the worn
        // default theme.
        QCOMPARE(colors.appBarBackgroundColor(false).rgba(), appBarLarge);
        QCOMPARE(colors.isDarkTheme(), dark);
        // Goes by the id alone: the "sepia" row wears the default theme and still has to answer
        // false.
        QCOMPARE(colors.isDefaultTheme(), id == QLatin1String("default"));
        QCOMPARE(colors.textSecondary(), themeNamed(wearing).scheme.onSurfaceVariant);
        // There are two logos for three themes; the default theme counts as dark and takes the
        // dark one.
        QCOMPARE(colors.resolveThemeAsset(),
                 dark ? QStringLiteral(":/images/dark/nav_drawer_tvm_logo.png")
                      : QStringLiteral(":/images/light/nav_drawer_tvm_logo.png"));
    }

    // The focus ring stands out at 3:1 at least from every surface and fill
    // it can lie on, in each theme.
    void theFocusRingContrastsWithEverySurface() {
        // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted
        // by how bright the eye sees it. The weights add up to 1, so black gives 0 and white gives
        // 1.
        const auto luminance = [](const QColor &c) {
            const auto linear = [](qreal v) {
                return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) +
                   0.0722 * linear(c.blueF());
        };
        // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
        // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21, and equal colours
        // give 1.
        const auto contrast = [&](const QColor &a, const QColor &b) {
            const qreal la = luminance(a);
            const qreal lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        for (const char *id : {"default", "dark", "light"}) {
            // Each theme is worn under its own id here, so the colours are the ones a user of that
            // theme sees.
            const ThemeColors colors(QString::fromLatin1(id), themeNamed(QString::fromLatin1(id)));
            const QColor ring = colors.focusRingColor();
            for (const QColor &under :
                 {colors.theme().scheme.surface, colors.surface0(), colors.surface1(),
                  colors.surface3(), colors.focusColor(), colors.appBarBackgroundColor(true),
                  colors.appBarBackgroundColor(false)}) {
                // The three-string arg() fills %1 to %3 in one pass; the second call then fills %4
                // with the measured ratio, so a failure names the theme, both colours and the
                // value.
                QVERIFY2(contrast(ring, under) >= 3.0,
                         qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                        .arg(QString::fromLatin1(id), ring.name(), under.name())
                                        .arg(contrast(ring, under))));
            }
        }
    }

    // The first two checks need the default theme to be current on entry. Qt Test runs the slots
    // in declaration order, and no test above this one calls setCurrent.
    void currentColoursFollowTheLastThemeSet() {
        QCOMPARE(ThemeColors::current().themeId(), QStringLiteral("default"));
        QCOMPARE(&ThemeColors::current().theme(), &Themes::defaultTheme());
        ThemeColors::setCurrent(QStringLiteral("light"), Themes::lightTheme());
        QCOMPARE(ThemeColors::current().focusColor().rgba(), 0xFFE7EEFAu);
        // Goes back to the default both to show that a second change takes effect and to leave the
        // shared state as the test found it.
        ThemeColors::setCurrent(QStringLiteral("default"), Themes::defaultTheme());
        QCOMPARE(ThemeColors::current().focusColor().rgba(), 0xFF0040A2u);
    }

    // Each limit belongs to the larger size: 768 is already Medium and 1200 already Large. The
    // rows at 767.9 and 1199.9 catch a width rounded to an integer first, which would turn 767.9
    // into 768.
    void breakpoints_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("0") << 0.0 << int(Breakpoint::Size::Small);
        QTest::newRow("767.9") << 767.9 << int(Breakpoint::Size::Small);
        QTest::newRow("768") << 768.0 << int(Breakpoint::Size::Medium);
        QTest::newRow("1199.9") << 1199.9 << int(Breakpoint::Size::Medium);
        QTest::newRow("1200") << 1200.0 << int(Breakpoint::Size::Large);
        QTest::newRow("3840") << 3840.0 << int(Breakpoint::Size::Large);
    }
    void breakpoints() {
        QFETCH(qreal, width);
        QFETCH(int, size);
        QCOMPARE(int(Breakpoint::forWidth(width)), size);
        // The size equals just one of the three values, so these lines also check that exactly one
        // predicate holds for a width.
        QCOMPARE(Breakpoint::isSmall(width), size == int(Breakpoint::Size::Small));
        QCOMPARE(Breakpoint::isMedium(width), size == int(Breakpoint::Size::Medium));
        QCOMPARE(Breakpoint::isLarge(width), size == int(Breakpoint::Size::Large));
    }

    void textFieldStyleFallsBackToAFixedPitchFont() {
        const QFont plain = TextStyles::textFieldStyle(false);
        QCOMPARE(plain.pixelSize(), 14);
        QVERIFY(!plain.families().contains(QStringLiteral("Consolas")));

        const QFont mono = TextStyles::textFieldStyle(true);
        QCOMPARE(mono.pixelSize(), 14);
        // The order counts: Qt tries the families from first to last, so a reordered list could
        // pick another font on the same machine.
        QCOMPARE(mono.families(),
                 (QStringList{"Consolas", "RobotoMono", "Menlo", "Monaco", "Courier"}));
        // None of the named fonts has to be installed: the system's own
        // fixed-pitch font stands in.
        QVERIFY(isMonospaced(mono));
        QVERIFY(isMonospaced(TextStyles::monoSmall()));
        // Guards the helper as well: if isMonospaced answered true for every font, the checks
        // above would prove nothing.
        QVERIFY(!isMonospaced(plain));
        QCOMPARE(TextStyles::monoSmall().pixelSize(), 12);
    }

    // Arabic letters spaced apart lose their joins; other scripts keep the
    // styles' spacing.
    void letterSpacingFollowsTheScript() {
        // A default-constructed QLocale is a copy of the current default. It is kept because
        // setDefault changes the locale for the whole process.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(TextStyles::bodyMedium().letterSpacing(), 0.25);
        QLocale::setDefault(QLocale(QLocale::Arabic));
        QCOMPARE(TextStyles::bodyMedium().letterSpacing(), 0.0);
        // A second style, so that dropping the spacing in bodyMedium alone is not enough.
        QCOMPARE(TextStyles::textFieldStyle(false).letterSpacing(), 0.0);
        QLocale::setDefault(before);
    }
};

TVM_TEST_MAIN(ThemeColorsTest)

} // namespace tst_theme_colors
#include "tst_theme_colors.moc"
