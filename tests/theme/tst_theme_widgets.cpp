/*
 * Draws real widgets under the applied themes and reads their pixels back, checks the icon glyphs
 * against tables, and drives the context, copy and app menus with simulated input. The applied
 * theme, the context menu controller and the focus ring are shared by the whole process, so
 * cleanup hides an open menu and returns to the default theme after each run. Focus and menus
 * change through the event loop, which is why many checks wait with the QTRY macros. The helpers
 * ahead of the class send the clicks, sample colours and measure contrast.
 */
#include "ContrastRatio.h"
#include "TaskProbe.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "colors/ThemeStyleSheet.h"
#include "colors/Themes.h"
#include "controls/AppMenu.h"
#include "controls/FocusRing.h"
#include "ffi/api/types/FolderFlags.h"
#include "icons/AppBarText.h"
#include "icons/AppTheme.h"
#include "icons/ContactIcon.h"
#include "icons/ContextMenuController.h"
#include "icons/ContextMenuRegion.h"
#include "icons/CopyContextMenu.h"
#include "icons/DeviceIcon.h"
#include "icons/FieldTypeIcon.h"
#include "icons/FolderIcon.h"
#include "icons/FolderIconWithTitle.h"
#include "icons/IconFont.h"
#include "icons/IconWithTitle.h"
#include "icons/MenuPlacement.h"
#include "icons/PublicAddress.h"
#include "icons/ScreenDetails.h"
#include "icons/SecretIcon.h"
#include "icons/SecretIconWithTitle.h"
#include "settings/ActionSetting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoro/QCoroFuture>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include <cmath>

#include <memory>

#include "TestEntries.h"

namespace tst_theme_widgets {

using tvmtest::imageHasColour;

namespace {

// Names other than "default" and "dark" give the light theme. The reference is to the shared theme
// object, so a test can compare its address with what AppTheme::apply returns.
const Theme &themeNamed(const QString &name) {
    if (name == QLatin1String("default"))
        return Themes::defaultTheme();
    return name == QLatin1String("dark") ? Themes::darkTheme() : Themes::lightTheme();
}

// The colour on screen at a point of the widget, its parents' background included.
QRgb pixelAt(QWidget *widget, QPoint at) {
    QWidget *window = widget->window();
    // Grabs the window anew on each call, so the colour is the current one. The mapped point is
    // used directly as an image pixel, which holds at a device pixel ratio of 1.
    return window->grab().toImage().pixel(widget->mapTo(window, at));
}

// The check mark is scaled down, so its strokes are blended with the fill.
bool imageHasNearWhite(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // All three channels have to pass. A strong blue such as 0xFF3970E9 has 233 in blue
            // but only 57 in red, so it does not count as white.
            if (qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220)
                return true;
        }
    return false;
}

QLabel *label(const QString &text) {
    auto *l = new QLabel(text);
    // The fixed size keeps the fixed click points of the helpers, (10, 10) and (5, 5), inside the
    // label whatever its text or font.
    l->setFixedSize(120, 30);
    return l;
}

// A region whose menu has one item keyed after the region.
ContextMenuRegion *regionWithMenu(const QString &name, QWidget *parent) {
    // The name is captured by value, because the region keeps the builder and calls it long after
    // this function has returned.
    auto *region = new ContextMenuRegion(
        label(name),
        [name](QWidget *menuParent, const QPoint &) {
            auto *menu = new QMenu(menuParent);
            // The region "first" gets a menu called "firstMenu", which is how a test tells whose
            // menu is open.
            menu->setObjectName(name + QStringLiteral("Menu"));
            menu->addAction(name);
            return menu;
        },
        parent);
    region->setObjectName(name);
    return region;
}

// Clicks through the window, as the platform delivers clicks: popups see
// the click first and the context menu event follows a secondary press.
void clickThroughWindow(QWidget *widget, Qt::MouseButton button, QPoint at = QPoint(10, 10)) {
    QWidget *window = widget->window();
    // Sending to the QWindow instead of the widget takes the click through Qt's own popup
    // handling. windowHandle() is null until the window has been created, so the window must be
    // shown first.
    QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, at));
}

void rightClick(QWidget *widget) {
    clickThroughWindow(widget, Qt::RightButton);
}

// A context menu request arriving while a menu is open: the platform replays
// a secondary press outside a popup as one (the offscreen platform cannot
// grab the pointer, so it never replays).
void requestContextMenu(QWidget *widget) {
    const QPoint at(10, 10);
    // Carries both the local and the global position, as a real event does; the menu needs the
    // global one to know where to open.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // Delivered at once and straight to the widget, so an open popup does not get to see it first.
    QApplication::sendEvent(widget, &event);
}

// What the copy menu tests copy into.
struct Copies {
    QStringList values;
};

// Turns a future into the kind of task a copy menu expects for its value. The future is taken by
// value, so the suspended coroutine holds its own copy and does not depend on the caller's.
QCoro::Task<std::optional<QString>> awaitValue(QFuture<std::optional<QString>> future) {
    auto value = co_await future;
    co_return value;
}

// The strongest contrast against `against` among the pixels of the area.
qreal strongestContrast(const QImage &image, const QRect &area, QColor against) {
    // 1 is the ratio of two equal colours and the lowest there is, so an empty area returns 1 and
    // fails a check for 3.
    qreal best = 1;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= and
    // not <.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = qMax(best, tvmtest::contrastRatio(image.pixelColor(x, y), against));
    return best;
}

// Starts the keyboard's mode of the focus ring, as a key press does.
void pressAKey(QWidget *widget) {
    // Shift alone types nothing, moves no focus and triggers no button, so it switches the mode
    // without other effects.
    QTest::keyClick(widget, Qt::Key_Shift);
}

} // namespace

class ThemeWidgetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, failed ones included, so a
    // menu left open by a failed check does not reach the next test.
    void cleanup() {
        ContextMenuController::instance().hide();
        AppTheme::apply(QStringLiteral("default"), false);
    }

    // The keyboard's focus shows as a ring that stands out from the control
    // it marks, in the light and the dark theme: round a filled row that
    // leaves its ring no room (the danger zone's red rows), round a button
    // with no tinted box behind its label, and round a menu's highlighted
    // entry.
    void theFocusShowsClearly_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void theFocusShowsClearly() {
        QFETCH(QString, id);
        AppTheme::apply(id, id == QLatin1String("dark"));
        FocusRing::install();
        // The danger row's red differs by theme, and the contrast below is measured against this
        // exact colour.
        const QColor red = QColor::fromRgba(id == QLatin1String("dark") ? 0xFF93000A : 0xFFBA1A1A);

        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The tile and hover colours are the same red, so the background of the measurement does
        // not depend on where the pointer happens to be.
        auto *row = new ActionSetting(ActionSetting::Options{
            .title = QStringLiteral("Delete account"),
            .onTap = [] {},
            .tileColor = red,
            .hoverColor = red,
        });
        auto *button = new QPushButton(QStringLiteral("Export"));
        auto *text = new QPushButton(QStringLiteral("Cancel"));
        text->setProperty("variant", QStringLiteral("text"));
        column->addWidget(row);
        auto *buttons = new QHBoxLayout;
        buttons->setContentsMargins(16, 16, 16, 16);
        buttons->addWidget(button);
        buttons->addWidget(text);
        column->addLayout(buttons);
        window.resize(400, 160);
        window.show();
        // Waits for the window to be active, not just exposed: without an active window no widget
        // gets the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The row fills its parent's width: the ring lies on the row's own
        // edge, where the row's red is all around it.
        pressAKey(&window);
        row->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(FocusRing::instance()->target(), row);
        const QImage shot = window.grab().toImage();
        // A strip 6 pixels wide along the middle half of the row's height, which leaves out the
        // corners. A row 48 high would be sampled from 12 down, over 24 pixels.
        const QRect leadingEdge(row->x(), row->y() + row->height() / 4, 6, row->height() / 2);
        // One pixel at 3:1 is enough to pass. Without a ring the strip would hold the bare red,
        // whose contrast with itself is 1.
        QVERIFY2(strongestContrast(shot, leadingEdge, red) >= 3,
                 qPrintable(QString::number(strongestContrast(shot, leadingEdge, red))));

        // A button Tab reaches looks as it does without the focus, inside
        // its edge.
        QWidget *from = row;
        // from is the widget that has the focus, so that each Tab is sent to the right one: first
        // from the row to Export, then from Export to Cancel.
        for (QPushButton *reached : {button, text}) {
            // Cuts 6 pixels off each side, so the ring and the border are left out of the
            // comparison: a button of 80 by 30 is compared over 68 by 18.
            const QRect inside = QRect(QPoint(), reached->size()).adjusted(6, 6, -6, -6);
            // Has to be taken before the Tab press, while this button does not have the focus yet.
            const QImage plain = reached->grab(inside).toImage();
            QTest::keyClick(from, Qt::Key_Tab);
            QTRY_COMPARE(FocusRing::instance()->target(), reached);
            // Qt sets this attribute when the keyboard moves the focus, and styles look at it
            // before they draw a focus mark. With it set, the unchanged picture below shows that
            // the style adds nothing of its own.
            QVERIFY(window.testAttribute(Qt::WA_KeyboardFocusChange));
            QCOMPARE(reached->grab(inside).toImage(), plain);
            from = reached;
        }

        // A menu's highlighted entry is ringed like any control.
        QMenu menu(&window);
        menu.addAction(QStringLiteral("Copy value"));
        QAction *second = menu.addAction(QStringLiteral("Show value"));
        // popup() returns at once, while exec() would block here until the menu closed and the key
        // presses could not be sent.
        menu.popup(window.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(menu.isVisible());
        // The first Down highlights the first entry, the second one moves on to "Show value".
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTRY_COMPARE(menu.activeAction(), second);
        // Along its leading edge, where no letter stands.
        const QImage entries = menu.grab().toImage();
        const QRect entry = menu.actionGeometry(second);
        // Eight pixels wide over the middle half of the entry's height: an entry 32 high is
        // sampled from 8 down, over 16 pixels.
        const QRect edge(entry.left(), entry.top() + entry.height() / 4, 8, entry.height() / 2);
        const QColor surface = ThemeColors::current().theme().scheme.surface;
        // Measured against the theme's surface colour, so a highlight that barely differs from it
        // does not pass; something in the strip has to reach 3:1.
        QVERIFY2(strongestContrast(entries, edge, surface) >= 3,
                 qPrintable(QString::number(strongestContrast(entries, edge, surface))));
        menu.close();
    }

    void appliedThemeDrawsTheControls_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("default") << "default";
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void appliedThemeDrawsTheControls() {
        QFETCH(QString, id);
        const Theme &theme = themeNamed(id);
        // A style sheet that does not parse is only reported as a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("style ?sheet"),
                                                QRegularExpression::CaseInsensitiveOption));
        // Compares addresses: apply has to return the shared theme. The second argument is false
        // for the dark row too, so the id alone has to select the dark theme.
        QCOMPARE(&AppTheme::apply(id, false), &theme);
        QCOMPARE(ThemeColors::current().themeId(), id);
        QCOMPARE(qApp->styleSheet(), theme.styleSheet);
        QCOMPARE(QApplication::palette().color(QPalette::Window), theme.scheme.surface);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *raised = new QPushButton(QStringLiteral("Save"));
        auto *outlined = new QPushButton(QStringLiteral("Cancel"));
        // Set before the window is shown. Style sheet rules that depend on a property are matched
        // when the widget is polished, and a later change would not restyle it by itself.
        outlined->setProperty(ThemeStyleSheet::variantProperty, ThemeStyleSheet::outlined);
        auto *disabled = new QPushButton(QStringLiteral("Next"));
        disabled->setEnabled(false);
        auto *chip = new QPushButton(QStringLiteral("Logins"));
        chip->setProperty(ThemeStyleSheet::variantProperty, ThemeStyleSheet::chip);
        // A flat button is a text button: no fill, the text button's colour.
        auto *flat = new QPushButton(QStringLiteral("Check integrity"));
        // No variant is set here: the flat flag alone has to give the look of a text button.
        flat->setFlat(true);
        auto *check = new QCheckBox(QStringLiteral("Remember"));
        check->setChecked(true);
        // The radio marks of the first-run theme page: a ring that shows on
        // the surface, a dot when chosen.
        auto *radio = new QRadioButton;
        auto *chosen = new QRadioButton;
        chosen->setChecked(true);
        auto *progress = new QProgressBar;
        progress->setRange(0, 100);
        // A full bar without its percentage text makes the centre pixel, read at the end, the
        // colour of the bar itself.
        progress->setValue(100);
        progress->setTextVisible(false);
        // The casts give the list one element type; the compiler cannot deduce it from pointers to
        // different widget classes.
        for (QWidget *w : {static_cast<QWidget *>(raised), static_cast<QWidget *>(outlined),
                           static_cast<QWidget *>(disabled), static_cast<QWidget *>(chip),
                           static_cast<QWidget *>(flat), static_cast<QWidget *>(check),
                           static_cast<QWidget *>(radio), static_cast<QWidget *>(chosen),
                           static_cast<QWidget *>(progress)})
            layout->addWidget(w);
        window.resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Ten pixels in from the left at half height, past the border and the rounded corner. The
        // point comes from the raised button and is reused for the outlined, disabled and flat
        // ones.
        const QPoint insideLeft(10, raised->height() / 2);
        QCOMPARE(pixelAt(raised, insideLeft), theme.raisedButtonBackground().rgba());
        // The top row of pixels in the middle of the button is its border line, away from the
        // rounded corners.
        QCOMPARE(pixelAt(outlined, QPoint(outlined->width() / 2, 0)), Theme::outlinedButtonColor);
        // An outlined button has no fill, so the window's surface shows through inside the border.
        QCOMPARE(pixelAt(outlined, insideLeft), theme.scheme.surface.rgba());
        QVERIFY(pixelAt(disabled, insideLeft) != theme.raisedButtonBackground().rgba());
        QCOMPARE(pixelAt(chip, QPoint(chip->width() / 2, 0)), theme.variants.dividerColor.rgba());
        // Only 4 pixels in: past the chip's border and already in its fill.
        QCOMPARE(pixelAt(chip, QPoint(4, chip->height() / 2)), theme.variants.chipColor.rgba());
        QCOMPARE(pixelAt(flat, insideLeft), theme.scheme.surface.rgba());
        // Read from the palette and not from the picture, because smoothed letters need not
        // contain a single pixel of the pure text colour.
        QCOMPARE(flat->palette().color(QPalette::ButtonText).rgba(), Theme::textButtonColor);
        // The corner of the checked box's fill lies clear of the mark, which is
        // drawn in white.
        QCOMPARE(pixelAt(check, QPoint(3, check->height() / 2 - 5)),
                 theme.variants.accentColor.rgba());
        // The 18 by 18 box, centred on the widget's height: in a check box 20 high it covers the
        // rows 1 to 18. Keeping to the box leaves the light label text out of the search.
        const QRect box(check->mapTo(&window, QPoint(0, check->height() / 2 - 9)), QSize(18, 18));
        QVERIFY(imageHasNearWhite(window.grab().toImage().copy(box)));
        QVERIFY(imageHasColour(radio->grab().toImage(), theme.scheme.onSurfaceVariant.rgba()));
        QVERIFY(imageHasColour(chosen->grab().toImage(), theme.scheme.primary.rgba()));
        // The counterpart of the check above: the primary colour is missing from the unchosen
        // mark, so there it can only have come from the dot.
        QVERIFY(!imageHasColour(radio->grab().toImage(), theme.scheme.primary.rgba()));
        QCOMPARE(pixelAt(progress, QPoint(progress->width() / 2, progress->height() / 2)),
                 Theme::progressIndicatorColor);
    }

    void glyphsOfEveryKindAreInTheFont_data() {
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<uint>("expected");

        // The types count from 1 and the array from 0, hence id - 1 below: type 9 is read from
        // index 8, 0xF22E.
        const uint secretGlyphs[] = {0xE894, 0xEF42, 0xE896, 0xEA0E, 0xE7AF, 0xE051, 0xEA67, 0xEBC5,
                                     0xF22E, 0xEBB2, 0xE8A1, 0xE850, 0xE250, 0xF042, 0xE63F};
        for (int id = 1; id <= 15; ++id)
            QTest::addRow("secret type %d", id)
                << uint(SecretIcon::codePointFor(id)) << secretGlyphs[id - 1];
        // 0 and 16 lie just outside the valid types 1 to 15, and both have to give the unknown
        // glyph.
        QTest::newRow("secret type 0")
            << uint(SecretIcon::codePointFor(0)) << uint(GlyphIcon::unknownGlyph);
        QTest::newRow("secret type 16")
            << uint(SecretIcon::codePointFor(16)) << uint(GlyphIcon::unknownGlyph);
        // For type 9 the second argument selects the kind of contact: kind 2 gives 0xEA40, the
        // same as kindGlyphs[2] below.
        QTest::newRow("contact of a kind") << uint(SecretIcon::codePointFor(9, 2)) << 0xEA40u;
        QTest::newRow("kind ignored for a login")
            << uint(SecretIcon::codePointFor(1, 2)) << 0xE894u;

        const uint kindGlyphs[] = {0xF0D3, 0xF233, 0xEA40, 0xF1DB};
        for (int kind = 0; kind < 4; ++kind)
            QTest::addRow("contact kind %d", kind)
                << uint(ContactIcon::codePointFor(kind)) << kindGlyphs[kind];
        // The kinds end at 3. Kind 4 falls back to 0xF22E, the glyph that type 9 has when no kind
        // is given.
        QTest::newRow("contact kind 4") << uint(ContactIcon::codePointFor(4)) << 0xF22Eu;

        const uint fieldGlyphs[] = {0xE66D, 0xF042, 0xE250, 0xE2BC};
        for (int field = 0; field < 4; ++field)
            QTest::addRow("field type %d", field)
                << uint(FieldTypeIcon::codePointFor(field)) << fieldGlyphs[field];

        // The first argument is a set of bits, the second says whether a default folder is to be
        // marked as such.
        QTest::newRow("folder") << uint(FolderIcon::codePointFor(0, true)) << 0xE2C7u;
        QTest::newRow("default folder marked")
            << uint(FolderIcon::codePointFor(1, true)) << 0xE617u;
        // The same folder as in the row above without the mark looks like any plain folder.
        QTest::newRow("default folder unmarked")
            << uint(FolderIcon::codePointFor(1, false)) << 0xE2C7u;
        QTest::newRow("archive") << uint(FolderIcon::codePointFor(4, true)) << 0xE149u;
        QTest::newRow("authenticator") << uint(FolderIcon::codePointFor(8, false)) << 0xF8F3u;
        // 8 | 4 is 12, with both bits set: the authenticator glyph wins over the archive's.
        QTest::newRow("authenticator and archive")
            << uint(FolderIcon::codePointFor(8 | 4, false)) << 0xF8F3u;
        QTest::newRow("contacts") << uint(FolderIcon::codePointFor(16, false)) << 0xE2C9u;
        // 16 | 1 is 17: the contacts glyph wins over the default mark, even though marking is
        // asked for.
        QTest::newRow("default contacts")
            << uint(FolderIcon::codePointFor(16 | 1, true)) << 0xE2C9u;
        // Bit 128 has no glyph of its own and leaves the plain folder.
        QTest::newRow("no-sync folder") << uint(FolderIcon::codePointFor(128, false)) << 0xE2C7u;

        auto device = [](const char *platform, QJsonValue isIpad = {}) {
            QJsonObject o{{QStringLiteral("platform"), QString::fromLatin1(platform)}};
            // A QJsonValue that is not given is null, and then the key is left out altogether, so
            // the "ios" row tests a missing flag and not a false one.
            if (!isIpad.isNull())
                o.insert(QStringLiteral("isIpad"), isIpad);
            return uint(DeviceIcon::codePointFor(o));
        };
        QTest::newRow("windows") << device("windows") << 0xE31Eu;
        QTest::newRow("macos") << device("macos") << 0xE31Eu;
        QTest::newRow("linux") << device("linux") << 0xE31Eu;
        QTest::newRow("ipad") << device("ios", true) << 0xE32Fu;
        // Only a JSON boolean counts: the text "true" is no boolean, so the device keeps the glyph
        // of the plain "ios" row, 0xE325.
        QTest::newRow("ipad flag as text") << device("ios", QStringLiteral("true")) << 0xE325u;
        QTest::newRow("android") << device("android") << 0xE324u;
        QTest::newRow("ios") << device("ios") << 0xE325u;
        QTest::newRow("other") << device("fuchsia") << 0xE32Cu;
        // An empty object gets the same glyph as an unknown platform.
        QTest::newRow("no platform") << uint(DeviceIcon::codePointFor({})) << 0xE32Cu;
        QTest::newRow("copy") << uint(PublicAddress::copyGlyph) << 0xE14Du;
    }
    void glyphsOfEveryKindAreInTheFont() {
        QFETCH(uint, codePoint);
        QFETCH(uint, expected);
        QCOMPARE(codePoint, expected);
        // A right code point is not enough: if the bundled font lacked the glyph, the icon would
        // be drawn as an empty box or from another font.
        QVERIFY(IconFont::hasGlyph(char32_t(codePoint)));
    }

    void iconsFollowTheThemeUnlessColoured() {
        AppTheme::apply(QStringLiteral("light"), false);
        SecretIcon icon(1);
        icon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&icon));
        QVERIFY(imageHasColour(icon.grab().toImage(), 0xFF45464F));

        // The icon already exists and is on screen, so it has to take up the new theme by itself.
        AppTheme::apply(QStringLiteral("dark"), false);
        QCOMPARE(icon.color().rgba(), 0xFFC5C6D0u);
        QVERIFY(imageHasColour(icon.grab().toImage(), 0xFFC5C6D0));

        // From here on the icon has a colour of its own, which takes the place of the theme's.
        icon.setColor(QColor(0xFF, 0, 0));
        QVERIFY(imageHasColour(icon.grab().toImage(), 0xFFFF0000));
        // Type 9 with kind 0 is a contact, so the glyph comes from the contact kinds: 0xF0D3.
        icon.setSecretType(9, 0);
        QCOMPARE(uint(icon.codePoint()), 0xF0D3u);
    }

    void titleElidesBesideItsIcon() {
        IconWithTitle row(new FolderIcon(FolderFlags::Archive),
                          QStringLiteral("A folder name far too long for the room it gets"));
        auto *icon = tvmtest::byKey<GlyphIcon>(&row, QStringLiteral("icon"));
        auto *title = tvmtest::byKey<AppBarText>(&row, QStringLiteral("title"));
        // 160 pixels are too few for the text, while the height stays at what the row asks for.
        row.resize(160, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // The title starts 8 pixels after the icon's right edge, also when the title is cut short.
        QCOMPARE(title->x() - (icon->x() + icon->width()), 8);
        QVERIFY(title->displayedText().endsWith(QChar(0x2026)));

        // Works only if the size hint is taken from the whole title; a hint from the shortened
        // text would keep the row narrow and the ellipsis in place.
        row.resize(row.sizeHint());
        QTRY_COMPARE(title->displayedText(), title->text());
    }

    void compositeTitlesPickTheirIcons() {
        // Type 9 with contact kind 3, the last valid one.
        SecretIconWithTitle contact(9, QStringLiteral("Ada"), std::nullopt, 3);
        QCOMPARE(uint(contact.icon()->codePoint()), 0xF1DBu);
        QCOMPARE(contact.title()->text(), QStringLiteral("Ada"));

        // A folder next to its name never carries the default mark.
        FolderIconWithTitle folder(FolderFlags::Default, QStringLiteral("Documents"));
        // The plain folder 0xE2C7, not 0xE617, which the glyph table gives for a marked default
        // folder.
        QCOMPARE(uint(folder.icon()->codePoint()), 0xE2C7u);

        ScreenDetails details(QStringLiteral("Servers"), QStringLiteral("Where the account syncs"));
        auto *subtitle = tvmtest::byKey<QLabel>(&details, QStringLiteral("subtitle"));
        // The subtitle uses a palette role and not a fixed colour, so it changes along with the
        // theme.
        QCOMPARE(subtitle->foregroundRole(), QPalette::PlaceholderText);
        ScreenDetails bare(QStringLiteral("Servers"));
        // Without a description no label is created at all, so no empty line takes up room in the
        // layout.
        QVERIFY(!bare.findChild<QLabel *>(QStringLiteral("subtitle")));
    }

    void publicAddressCopiesItsAddress() {
        QStringList copied;
        // The copying is passed in as a function, so the test sees the text without touching the
        // system's clipboard.
        PublicAddress address(QStringLiteral("0x1234abcd"), QStringLiteral("Copy to clipboard"),
                              [&copied](const QString &text) { copied << text; });
        address.show();
        QVERIFY(QTest::qWaitForWindowExposed(&address));
        QCOMPARE(address.toolTip(), QStringLiteral("Copy to clipboard"));
        QVERIFY(!address.icon().isNull());
        QTest::mouseClick(&address, Qt::LeftButton);
        QCOMPARE(copied, QStringList{QStringLiteral("0x1234abcd")});
    }

    // Narrower than the address, the button cuts it in the middle with an
    // ellipsis (never just at its edge) and still copies it whole.
    void publicAddressElidesWhenNarrow() {
        const QString whole = QStringLiteral("0x71C7656EC7ab88b098defB751B7401B5f6d8976F");
        QStringList copied;
        PublicAddress address(whole, QStringLiteral("Copy to clipboard"),
                              [&copied](const QString &text) { copied << text; });
        address.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        address.show();
        QVERIFY(QTest::qWaitForWindowExposed(&address));
        QCOMPARE(address.text(), whole);
        // Taken while the whole address is shown, as the reference for the checks after the button
        // has been narrowed.
        const QSize wholeHint = address.sizeHint();
        address.resize(160, address.height());
        QTRY_VERIFY(address.text().contains(QChar(0x2026)));
        QVERIFY(address.text().startsWith(QStringLiteral("0x")));
        QVERIFY(address.text().endsWith(QStringLiteral("6F")));
        QVERIFY(address.fontMetrics().horizontalAdvance(address.text()) < 160);
        // The hint has to stay that of the whole address. If it shrank with the shortened text, a
        // layout would have no reason to give the button its width back.
        QCOMPARE(address.sizeHint(), wholeHint);
        QTest::mouseClick(&address, Qt::LeftButton);
        QCOMPARE(copied, QStringList{whole});
        // 40 pixels more than needed, so the whole address fits without depending on the last
        // pixel.
        address.resize(wholeHint.width() + 40, address.height());
        QTRY_COMPARE(address.text(), whole);
    }

    // A menu opens at its anchor's start and turns inward where the window
    // ends: left of a button at the right edge, upward near the bottom, and
    // from the anchor's right edge in right-to-left.
    void menusOpenInsideTheWindow_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QPoint>("at");
        // In a window at 100,100 of 800 by 600, a menu of 200 by 200.
        QTest::newRow("room everywhere") << QRect(200, 200, 40, 40) << false << QPoint(200, 200);
        // The inside area ends at x 900. 860 + 200 is 1060, too far, so the menu's right edge
        // moves to the anchor's: 860 + 40 - 200 = 700.
        QTest::newRow("at the right edge") << QRect(860, 200, 40, 40) << false << QPoint(700, 200);
        // The area ends at y 700 and 650 + 200 is 850, so the menu opens upward with its bottom on
        // the anchor's: 650 + 40 - 200 = 490. It lines up with the anchor, not with the window's
        // edge, which would give 500.
        QTest::newRow("near the bottom") << QRect(200, 650, 40, 40) << false << QPoint(200, 490);
        // Right to left starts from the anchor's right edge: 500 + 40 - 200 = 340.
        QTest::newRow("rtl with room") << QRect(500, 200, 40, 40) << true << QPoint(340, 200);
        QTest::newRow("rtl at the left edge")
            << QRect(100, 200, 40, 40) << true << QPoint(100, 200);
        // An anchor without a size, as for a click, turns both ways: 890 - 200 = 690 and 690 - 200
        // = 490.
        QTest::newRow("a point at the corner")
            << QRect(890, 690, 0, 0) << false << QPoint(690, 490);
    }
    void menusOpenInsideTheWindow() {
        QFETCH(QRect, anchor);
        QFETCH(bool, rtl);
        QFETCH(QPoint, at);
        QCOMPARE(MenuPlacement::inside(QSize(200, 200), anchor, QRect(100, 100, 800, 600), rtl),
                 at);
    }

    // The menu of a button at the window's right edge stays in the window.
    void aMenuAtTheRightEdgeOpensInward() {
        QWidget window;
        window.resize(400, 300);
        auto *button = new QPushButton(QStringLiteral("⋮"), &window);
        // The button takes up the last 40 of the window's 400 pixels, so a menu wider than that
        // has to open to the left.
        button->setGeometry(360, 10, 40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<AppMenuEntry> entries;
        for (const char *text : {"Copy app link", "Move to another folder", "Delete"}) {
            AppMenuEntry entry;
            entry.text = QString::fromLatin1(text);
            entry.value = entry.text;
            entries.append(entry);
        }
        // The probe keeps the pending result of show(), so the test can go on while the menu is
        // open and see later that it has ended.
        auto shown =
            tvmtest::probe(AppMenu::show(button, entries, AppMenu::positionOfWidget(button)));
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        const QRect menu = AppMenu::shownMenu()->geometry();
        const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
        QVERIFY2(inside.contains(menu), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(menu.x())
                                                       .arg(menu.y())
                                                       .arg(menu.width())
                                                       .arg(menu.height())));
        // QRect::right() is the last pixel inside, so the button's side needs width() - 1 as well:
        // both edges lie on pixel 399 of the window.
        QCOMPARE(menu.right(), button->mapToGlobal(QPoint(button->width() - 1, 0)).x());
        AppMenu::shownMenu()->hide();
        // Hiding the menu without a choice has to finish the task too. Waiting here ends it while
        // the window and the button still exist.
        QTRY_VERIFY(shown->done);
    }

    void secondContextMenuReplacesTheFirst() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = regionWithMenu(QStringLiteral("first"), &window);
        auto *second = regionWithMenu(QStringLiteral("second"), &window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto &controller = ContextMenuController::instance();

        rightClick(first->child());
        QTRY_VERIFY(controller.shownMenu());
        // A QPointer turns null when its object is destroyed, so the later check can tell a
        // deleted menu from one that is merely hidden.
        QPointer<QMenu> firstMenu = controller.shownMenu();
        QCOMPARE(firstMenu->objectName(), QStringLiteral("firstMenu"));
        QVERIFY(controller.isShownFor(first));
        // (10, 10) is the point rightClick uses, so the menu has to open where the click was.
        QVERIFY(firstMenu->geometry().contains(first->child()->mapToGlobal(QPoint(10, 10))));

        requestContextMenu(second->child());
        QTRY_VERIFY(controller.isShownFor(second));
        QCOMPARE(controller.shownMenu()->objectName(), QStringLiteral("secondMenu"));
        QTRY_VERIFY(!firstMenu);

        // Going away takes the region's menu along.
        QPointer<QMenu> secondMenu = controller.shownMenu();
        delete second;
        // Checked without waiting: the controller has to let go of the menu while the region is
        // being destroyed. The menu object itself may be deleted a little later, so the next line
        // waits.
        QVERIFY(!controller.shownMenu());
        QTRY_VERIFY(!secondMenu);
    }

    void primaryClickOrNoBuilderShowsNoMenu() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // An empty builder: the region shows its child and offers no menu.
        auto *plain = new ContextMenuRegion(label(QStringLiteral("plain")), {}, &window);
        auto *region = regionWithMenu(QStringLiteral("region"), &window);
        layout->addWidget(plain);
        layout->addWidget(region);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto &controller = ContextMenuController::instance();

        rightClick(plain->child());
        QVERIFY(!controller.shownMenu());

        rightClick(region->child());
        QTRY_VERIFY(controller.isShownFor(region));
        QPointer<QMenu> menu = controller.shownMenu();
        // (5, 5) lies above and to the left of the point the menu was opened at, so the click
        // lands outside the menu and closes it. Being a primary click, it must not open another
        // one.
        clickThroughWindow(region->child(), Qt::LeftButton, QPoint(5, 5));
        QTRY_VERIFY(!menu);
        QVERIFY(!controller.shownMenu());
    }

    void copyMenuCopiesTheValueWhenItArrives_data() {
        // hasValue says whether the promise delivers a text or an empty optional; contextGone
        // deletes the widget the menu belongs to before the value arrives.
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<bool>("contextGone");
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("value") << true << false << QStringList{QStringLiteral("s3cret")};
        QTest::newRow("no value") << false << false << QStringList{};
        QTest::newRow("context gone") << true << true << QStringList{};
    }
    void copyMenuCopiesTheValueWhenItArrives() {
        QFETCH(bool, hasValue);
        QFETCH(bool, contextGone);
        QFETCH(QStringList, copied);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // A separate widget inside the window, so that a row can delete the context while the
        // window lives on.
        auto *context = new QWidget(&window);
        auto *contextLayout = new QVBoxLayout(context);

        // Nothing is delivered until the test does so below, which keeps the copy waiting for as
        // long as the test needs. It is shared because the value callback holds on to it too.
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        // Shared with the copy callback, so the list stays valid for as long as a pending copy may
        // still use it.
        auto copies = std::make_shared<Copies>();
        QStringList pressed;
        CopyContextMenu options;
        options.value = [promise] { return awaitValue(promise->future()); };
        options.label = QStringLiteral("Copy password");
        options.leading = {
            {QStringLiteral("view"), QStringLiteral("View"), [&pressed] { pressed << "view"; }}};
        options.trailing = {{QStringLiteral("edit"), QStringLiteral("Edit"), {}}};
        options.copy = [copies](const QString &value) { copies->values << value; };
        // The region is a child of the context: deleting the context deletes the region as well.
        auto *region = new ContextMenuRegion(label(QStringLiteral("password")),
                                             copyContextMenu(context, options), context);
        contextLayout->addWidget(region);
        layout->addWidget(context);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto &controller = ContextMenuController::instance();

        rightClick(region->child());
        QTRY_VERIFY(controller.shownMenu());
        QPointer<QMenu> menu = controller.shownMenu();
        QStringList keys;
        for (QAction *action : menu->actions())
            keys << action->objectName();
        // The leading entries come first, then the copy entry, then the trailing ones, each with
        // its key as the object name.
        QCOMPARE(keys, (QStringList{"view", "copy", "edit"}));
        auto *copy = tvmtest::byKey<QAction>(menu, QStringLiteral("copy"));
        QCOMPARE(copy->text(), QStringLiteral("Copy password"));

        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
        // The menu goes away on the click itself and does not stay open until the value is there.
        QTRY_VERIFY(!menu);
        // The value is still on its way; a menu opened meanwhile goes when it lands.
        requestContextMenu(region->child());
        QTRY_VERIFY(controller.shownMenu());
        // The copy was chosen, but its value is still pending, so nothing may have been copied so
        // far.
        QCOMPARE(copies->values, QStringList{});

        // Deleted before the result is added, so the waiting copy finds its context gone when it
        // resumes. The "context gone" row therefore expects an empty list even though a value
        // arrives.
        if (contextGone)
            delete context;
        promise->addResult(hasValue ? std::optional<QString>(QStringLiteral("s3cret"))
                                    : std::optional<QString>());
        promise->finish();
        // Holds in all three rows: the menu opened meanwhile goes away even when there turns out
        // to be no value to copy.
        QTRY_VERIFY(!controller.shownMenu());
        QCOMPARE(copies->values, copied);
        // "View" was never clicked, so picking the copy entry must not have run its neighbour's
        // action.
        QCOMPARE(pressed, QStringList{});
    }

    void copyMenuLabelDefaultsToCopy() {
        CopyContextMenu options;
        options.value = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        options.copy = [](const QString &) {};
        QWidget parent;
        // copyContextMenu returns a builder, called here directly instead of through a region. The
        // unique_ptr is declared after the parent and so deletes the menu first, before the parent
        // could delete it a second time.
        std::unique_ptr<QMenu> menu(copyContextMenu(&parent, options)(&parent, QPoint()));
        QCOMPARE(tvmtest::byKey<QAction>(menu.get(), QStringLiteral("copy"))->text(),
                 QStringLiteral("Copy"));
    }
};

TVM_TEST_MAIN(ThemeWidgetsTest)

} // namespace tst_theme_widgets
#include "tst_theme_widgets.moc"
