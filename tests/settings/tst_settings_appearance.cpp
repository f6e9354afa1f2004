// The theme, language and shortcut-menu pages, signed in to a real account
// of the core library in a window that really wears its themes.

#include "FakePreferenceStore.h"
#include "SettingsWindow.h"

#include "colors/ThemeColors.h"
#include "controls/AppIconButton.h"
#include "controls/AsyncSnapshotError.h"
#include "controls/Messenger.h"
#include "dialogs/messages/SystemMessagesButton.h"
#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"
#include "icons/SecretIcon.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/SecretTypeConvert.h"
#include "model/ThemeManager.h"
#include "model/build/PackageData.h"
#include "model/user/MessagesCountNotifier.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/PreferenceKeys.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "platform/DesktopColorScheme.h"
#include "root/TolvenMarrisca.h"
#include "settings/ChoiceSetting.h"
#include "settings/SettingSubTitle.h"
#include "settings/SwitchSetting.h"
#include "settings/appearance/LanguageSettings.h"
#include "settings/appearance/ShortcutMenuSetting.h"
#include "settings/appearance/ThemeSettings.h"

#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QSignalSpy>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include "TestEntries.h"

namespace tst_settings_appearance {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SettingsWindow;

using tvmtest::imageHasColour;

namespace {

// Looks up the label keyed "title" under the row and dereferences it at once, so the row must
// exist and must hold such a label.
QString titleOf(QWidget *row) {
    return byKey<ElidedLabel>(row, QStringLiteral("title"))->text();
}

// The keys of the page's choice rows, top to bottom, and which one is checked.
struct Choices {
    // Object names in the order the rows were created, which the tests compare with the order they
    // expect.
    QStringList keys;
    // Empty when no row is selected. Names are appended rather than assigned, so two rows selected
    // at once run together into a string that matches neither key, and the comparison fails.
    QString checked;
};

// Rows of a page made afresh are shown later, so rows are taken in the
// order they were made; a page still being made again has none.
Choices choicesOf(QWidget *page) {
    Choices choices;
    // A null page gives an empty result, so a polling check such as QTRY_COMPARE can run while the
    // page is being replaced and simply try again.
    if (!page)
        return choices;
    for (ChoiceSetting *row : page->findChildren<ChoiceSetting *>()) {
        choices.keys << row->objectName();
        if (row->isSelected())
            choices.checked += row->objectName();
    }
    return choices;
}

} // namespace

// Drives the pages by mouse, by key and through the model, then compares what the rows show with
// what the model and the preference store hold. One window and one signed-in account serve the
// whole class and Qt Test runs the slots in the order declared, so theme, language and stored
// values carry over from test to test. For that reason tests set the theme or language they start
// from, and several put the system choice back at the end. Tests that need a failing store build
// their own objects over a FakePreferenceStore instead.
class AppearanceSettingsTest : public QObject {
    Q_OBJECT

private:
    // Owns the window and the model. The two raw pointers below only borrow from it and are
    // dangling once cleanupTestCase has reset it.
    std::unique_ptr<SettingsWindow> _app;
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;

    // Dereferences the model's current user, so it may be called only while an account is signed
    // in.
    User &user() { return *_model->user(); }
    QString address() { return user().address(); }
    LanguagePreference &language() { return _model->globalPreferences().language(); }
    QWidget *find(const QString &key) { return _app->find(key); }
    void openPage(const QString &location, const QString &page) { _app->openPage(location, page); }
    QString errorToast() { return _app->toastText(QStringLiteral("toast:error")); }
    // HSL lightness runs from 0 to 255, and the middle is the border: a white window colour (255)
    // counts as light, a black one (0) as dark.
    static bool isDark(const QPalette &palette) {
        return palette.color(QPalette::Window).lightness() < 128;
    }

private slots:
    void initTestCase() {
        // The window is given the function that wears a theme, so a theme chosen in a test reaches
        // the application palette that isDark reads.
        _app = std::make_unique<SettingsWindow>(&TolvenMarrisca::wearTheme);
        _model = _app->model;
        _window = _app->window;
    }
    void cleanupTestCase() { _app.reset(); }
    // Runs before each test function and each data row, so that a toast left by an earlier one is
    // not taken for a result of the next.
    void init() { SettingsWindow::clearMessages(); }

    void choosingAThemeStoresItAndWearsIt() {
        // Starting from light makes the later click on dark a real change, both in the checked row
        // and in the palette.
        finish(_model->themeManager().chooseThemeId(address(), QStringLiteral("light")));
        openPage(QStringLiteral("/settings/theme"), QStringLiteral("ThemeSettings"));
        QWidget *page = find(QStringLiteral("ThemeSettings"));
        const QString prefix = QStringLiteral("settings:appearance:theme-");
        QCOMPARE(choicesOf(page).keys,
                 (QStringList{prefix + "system", prefix + "light", prefix + "dark"}));
        QCOMPARE(choicesOf(page).checked, prefix + "light");
        QVERIFY(!isDark(qApp->palette()));
        QCOMPARE(titleOf(find(prefix + "dark")), QStringLiteral("Dark"));

        // The click only starts the change. The next line polls for the checked row, and the
        // checks after it do not wait: manager, store and palette must all agree by the time the
        // row is checked.
        QTest::mouseClick(find(prefix + "dark"), Qt::LeftButton);
        QTRY_COMPARE(choicesOf(page).checked, prefix + "dark");
        QCOMPARE(_model->themeManager().themeId(), QStringLiteral("dark"));
        QCOMPARE(finish(AccountPreferences::instance().getString(address(),
                                                                 PreferenceKeys::themeId())),
                 std::optional<QString>(QStringLiteral("dark")));
        QVERIFY(isDark(qApp->palette()));
        QCOMPARE(errorToast(), QString());

        // Chosen through the manager and not by a click, so the open page has to follow a change
        // it did not start. It also keeps dark from leaking into later tests.
        finish(_model->themeManager().chooseThemeId(address(), QStringLiteral("system")));
        QTRY_COMPARE(choicesOf(page).checked, prefix + "system");
    }

    // A theme chosen by key, or put back from elsewhere (a reset), checks
    // its row in place: the focused row stays the same control, focused.
    void theThemeRowsChangeInPlace() {
        finish(_model->themeManager().chooseThemeId(address(), QStringLiteral("light")));
        openPage(QStringLiteral("/settings/theme"), QStringLiteral("ThemeSettings"));
        QWidget *page = find(QStringLiteral("ThemeSettings"));
        const QString prefix = QStringLiteral("settings:appearance:theme-");
        QWidget *dark = find(prefix + "dark");
        // A widget has keyboard focus only while its window is the active one, so the window is
        // activated and waited for before focus is set.
        dark->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dark->window()));
        dark->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dark->hasFocus());
        QTest::keyClick(dark, Qt::Key_Return);
        QTRY_COMPARE(choicesOf(page).checked, prefix + "dark");
        // Compares pointers: a row that had been rebuilt would be a different widget under the
        // same key, and the focus held by the old one would be gone.
        QCOMPARE(find(prefix + "dark"), dark);
        QVERIFY(dark->hasFocus());
        // The change now comes from outside the page while the dark row has focus. The check moves
        // to another row, but the focus must stay where it was.
        finish(_model->themeManager().chooseThemeId(address(), QStringLiteral("system")));
        QTRY_COMPARE(choicesOf(page).checked, prefix + "system");
        QCOMPARE(find(prefix + "dark"), dark);
        QVERIFY(dark->hasFocus());
    }

    // What was made under one theme and stays shown wears the next one: a
    // settings row's subtitle and the app bar's icons.
    void whatStaysShownWearsTheNextTheme() {
        finish(_model->themeManager().chooseThemeId(address(), QStringLiteral("light")));
        // A window apart from the settings window, so the two widgets are not part of any page
        // that might be rebuilt. They have to react to the theme themselves.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *subtitle = new SettingSubTitle(QStringLiteral("Manage this account"));
        MessagesCountNotifier counts;
        counts.setCurrent(SysMessageCount{1, 0, 0, 0, 0});
        auto *messages = new SystemMessagesButton(counts);
        layout->addWidget(subtitle);
        layout->addWidget(messages);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *icon = messages->findChild<AppIconButton *>();
        QVERIFY(icon);

        // The test began in light, so both passes are real changes: light to dark, then dark back
        // to light.
        for (const QString &themeId : {QStringLiteral("dark"), QStringLiteral("light")}) {
            finish(_model->themeManager().chooseThemeId(address(), themeId));
            // Fetched after the theme has been chosen, so it is the new theme's colour. The next
            // check confirms that the current colours really moved on; without it, widgets left in
            // the old colour could match an old expectation.
            const QColor secondary = ThemeColors::current().textSecondary();
            QCOMPARE(ThemeColors::current().themeId(), themeId);
            QCOMPARE(subtitle->palette().color(QPalette::WindowText), secondary);
            // The icon's colour is judged by its pixels: the button is rendered to an image and
            // searched for the exact secondary text colour, again and again until it turns up or
            // the time runs out.
            QTRY_VERIFY(imageHasColour(icon->grab().toImage(), secondary.rgba()));
        }
    }

    // Over a store of its own: what is written, and a store that fails.
    void theThemeWritesEvenTheCurrentOneAndKeepsItWhenStoringFails() {
        // The objects here are handed on by reference, store to preferences to themes to page.
        // Declared in this order they are destroyed in reverse, so none outlives what it was built
        // on.
        FakePreferenceStore store;
        AccountPreferences preferences(store);
        // No D-Bus connection is registered under this name, so the object is a disconnected one
        // and the desktop's own colour scheme cannot influence the test.
        DesktopColorScheme desktop{QDBusConnection(QStringLiteral("no bus"))};
        // Collects the id each time the manager asks for a theme to be worn; the callback's second
        // argument is ignored.
        QStringList worn;
        ThemeManager themes(preferences, desktop,
                            [&worn](const QString &id, bool) { worn << id; });
        const QString account = QStringLiteral("0xa11ce");
        // Dark is made current before the page exists, and the record is then emptied, so whatever
        // appears in it later was caused by a click.
        finish(themes.chooseThemeId(account, QStringLiteral("dark")));
        worn.clear();
        ThemeSettings page(themes, account, _window);
        page.show();
        const QString dark = QStringLiteral("settings:appearance:theme-dark");

        // Emptied after the page is built and shown, so calls made while setting up do not count.
        // Clicking the row that is already checked must then leave exactly one call, "insert
        // 0xa11ce theme.id", and wear dark once more.
        store.calls.clear();
        QTest::mouseClick(byKey<QWidget>(&page, dark), Qt::LeftButton);
        QTRY_COMPARE(store.calls,
                     QStringList{QStringLiteral("insert %1 %2").arg(account, "theme.id")});
        QTRY_COMPARE(worn, QStringList{QStringLiteral("dark")});
        QTRY_COMPARE(choicesOf(&page).checked, dark);

        // From here on writes fail. The toast is awaited first because it marks the end of the
        // failed attempt; only then does it mean something that the theme id, the worn list, the
        // checked row and the stored value have not changed.
        store.failWrites = true;
        worn.clear();
        QTest::mouseClick(byKey<QWidget>(&page, QStringLiteral("settings:appearance:theme-light")),
                          Qt::LeftButton);
        QTRY_VERIFY(errorToast().contains(QStringLiteral("read-only"), Qt::CaseInsensitive));
        QCOMPARE(themes.themeId(), QStringLiteral("dark"));
        QCOMPARE(worn, QStringList());
        QCOMPARE(choicesOf(&page).checked, dark);
        QCOMPARE(store.stored(account, PreferenceKeys::themeId()),
                 std::optional<Preference>(Preference(Preference_String{QStringLiteral("dark")})));

        // An id that is none of the three checks no row.
        themes.setThemePreference(QStringLiteral("sepia"));
        // A page made now takes its starting state from the unknown id. It falls back to none of
        // its rows, not even the system one.
        ThemeSettings unknown(themes, account, _window);
        QCOMPARE(choicesOf(&unknown).checked, QString());
    }

    // Each row gives an interface language, the code expected first and the codes expected at the
    // end. The tails differ in length, and the test takes as many entries as the row names.
    void theLanguagesAreOrderedByTheirNamesCodeUnits_data() {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("last"); // the codes at the end, in order
        QTest::newRow("en") << "en" << "ar" << QStringList{"tr", "uk"};
        // Names beginning with č, ř and š come after every name in ASCII,
        // where Czech collation would put them beside c, r and s.
        QTest::newRow("cs") << "cs" << "en" << QStringList{"cs", "zh", "el", "es", "sv"};
        // In German the last two are Ukrainisch and Ungarisch: both begin with U, and k sorts
        // before n.
        QTest::newRow("de") << "de" << "ar" << QStringList{"uk", "hu"};
        QTest::newRow("ar") << "ar" << "de" << QStringList{"ja", "el"};
        // In Japanese English is 英語 and Korean 韓国語. The first characters are U+82F1 and U+97D3, so
        // English comes before Korean, and both follow the names that begin in katakana.
        QTest::newRow("ja") << "ja" << "ar" << QStringList{"en", "ko"};
    }
    void theLanguagesAreOrderedByTheirNamesCodeUnits() {
        QFETCH(QString, interface);
        QFETCH(QString, first);
        QFETCH(QStringList, last);
        const QList<LanguageSettings::Entry> entries = LanguageSettings::languages(interface);
        // Thirty languages, without an entry for the system language. The page puts that one on
        // top, which is why it has 31 rows.
        QCOMPARE(entries.size(), 30);
        QCOMPARE(entries.first().code, std::optional<QString>(first));
        QStringList tail;
        // Starts as many entries from the end as the row lists: two codes for "en" read indices 28
        // and 29, five for "cs" read 25 to 29. An entry without a code becomes an empty string and
        // so fails the comparison.
        for (qsizetype i = entries.size() - last.size(); i < entries.size(); ++i)
            tail << entries[i].code.value_or(QString());
        QCOMPARE(tail, last);
        // A name equal to its code, such as "uk" shown as "uk", would mean that the language has
        // no name in this interface language.
        for (const LanguageSettings::Entry &entry : entries)
            QVERIFY2(entry.name != entry.code, qPrintable(entry.name));
    }

    void localeNamesComeFromTheTableOrNotAtAll_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name"); // empty: none
        QTest::newRow("language and region") << "en_US" << "English (United States)";
        QTest::newRow("Czech") << "cs_CZ" << "Czech (Czechia)";
        QTest::newRow("the C locale") << "C" << "";
        QTest::newRow("unknown") << "xx" << "";
    }
    void localeNamesComeFromTheTableOrNotAtAll() {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        // The second argument is the language the name is written in. A locale without a name must
        // give no value at all, which differs from an empty name.
        QCOMPARE(LanguageSettings::localeName(locale, QStringLiteral("en")),
                 name.isEmpty() ? std::nullopt : std::optional<QString>(name));
    }

    void choosingALanguageChangesTheWholeInterface() {
        // No preference means the system's language is followed, whatever an earlier test chose.
        language().setLanguagePreference(std::nullopt);
        openPage(QStringLiteral("/settings/language"), QStringLiteral("LanguageSettings"));
        // A function rather than a pointer: choosing a language makes the page anew, so it has to
        // be looked up again at each use.
        const auto page = [this] { return find(QStringLiteral("LanguageSettings")); };
        const QString prefix = QStringLiteral("settings:appearance:locale-");
        Choices choices = choicesOf(page());
        QCOMPARE(choices.keys.size(), 31);
        // The row for the system language has no code, so its key ends in "null", and it stands
        // above the sorted languages.
        QCOMPARE(choices.keys.first(), prefix + "null");
        QCOMPARE(choices.keys.at(1), prefix + "ar");
        QCOMPARE(choices.checked, prefix + "null");
        QWidget *system = find(prefix + "null");
        QCOMPARE(titleOf(system), QStringLiteral("Use detected system language"));
        // The machine's locale is not under the test's control. The row has a subtitle exactly
        // when that locale has a name, so the test computes the name itself and accepts either
        // case.
        const std::optional<QString> systemName =
            LanguageSettings::localeName(language().systemLocale().value_or(QString()), "en");
        SettingSubTitle *subTitle = system->findChild<SettingSubTitle *>();
        QCOMPARE(subTitle != nullptr, systemName.has_value());
        QCOMPARE(titleOf(find(prefix + "nb")), QStringLiteral("Norwegian bokmål"));

        // In Czech the list is named, and so ordered, in Czech.
        QTest::mouseClick(find(prefix + "cs"), Qt::LeftButton);
        QTRY_COMPARE(AppContext::languageCode(), QStringLiteral("cs"));
        // While the interface is being rebuilt the page may not exist, so its presence is checked
        // on each try before its rows are read.
        QTRY_VERIFY(page() && choicesOf(page()).checked == prefix + "cs");
        choices = choicesOf(page());
        QCOMPARE(choices.keys.at(1), prefix + "en");
        QCOMPARE(choices.keys.last(), prefix + "sv");
        QCOMPARE(titleOf(find(prefix + "cs")), QStringLiteral("Čeština"));
        // Rebuilding the interface in another language must not navigate away from the page where
        // the choice was made.
        QCOMPARE(AppContext::location(), QStringLiteral("/settings/language"));

        QTest::mouseClick(find(prefix + "ar"), Qt::LeftButton);
        // The direction belongs to the whole application, so this shows that the change reached
        // beyond the page. The page's own direction is checked once it has been made again.
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QTRY_VERIFY(page() && choicesOf(page()).checked == prefix + "ar");
        QVERIFY(page()->isRightToLeft());
        QCOMPARE(language().languageCode(), std::optional<QString>(QStringLiteral("ar")));

        QTest::mouseClick(find(prefix + "null"), Qt::LeftButton);
        // Holds where the detected system language is written left to right, as going back to no
        // preference follows that language.
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QTRY_VERIFY(page() && choicesOf(page()).checked == prefix + "null");
        QCOMPARE(language().languageCode(), std::nullopt);
    }

    // Arabic chosen with the keyboard: the page, made anew right to left,
    // keeps the focus on the chosen row, in view.
    void aLanguageChosenByKeyKeepsItsRowFocusedInView() {
        language().setLanguagePreference(std::nullopt);
        openPage(QStringLiteral("/settings/language"), QStringLiteral("LanguageSettings"));
        const QString key = QStringLiteral("settings:appearance:locale-ar");
        QWidget *arabic = find(key);
        arabic->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(arabic->window()));
        arabic->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(arabic->hasFocus());
        QTest::keyClick(arabic, Qt::Key_Return);
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        // Looks the row up by key on each try, because the widget that received the key press
        // belongs to the old page. False as long as the row is missing or lacks focus.
        const auto focusedInView = [&] {
            QWidget *row = find(key);
            if (!row || !row->hasFocus())
                return false;
            // Climbs the parents to the enclosing scroll area. Without one the view ends as null,
            // and so does the viewport, and the answer is false.
            QWidget *view = row->parentWidget();
            while (view && !qobject_cast<QScrollArea *>(view))
                view = view->parentWidget();
            QWidget *viewport = view ? static_cast<QScrollArea *>(view)->viewport() : nullptr;
            // The row must fit completely: in a viewport 400 high, a row 48 high passes at y 352,
            // where it covers 352 to 399, and fails at 360, where it would end at 407.
            return viewport && viewport->rect().contains(
                                   QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()));
        };
        QTRY_VERIFY(focusedInView());
        language().setLanguagePreference(std::nullopt);
        // Waits until the interface is left to right again, so the next test does not start in the
        // middle of the change.
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    // Home and End go to the list's first and last row, scrolled into view.
    void homeAndEndReachTheListsEnds() {
        language().setLanguagePreference(std::nullopt);
        openPage(QStringLiteral("/settings/language"), QStringLiteral("LanguageSettings"));
        QWidget *page = find(QStringLiteral("LanguageSettings"));
        QList<ChoiceSetting *> rows = page->findChildren<ChoiceSetting *>();
        // Sorted by position, because first and last here mean what the user sees. y() is relative
        // to the parent, so the order is right as long as the rows share one container.
        std::sort(rows.begin(), rows.end(),
                  [](const ChoiceSetting *a, const ChoiceSetting *b) { return a->y() < b->y(); });
        QCOMPARE(rows.size(), 31);
        page->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page->window()));
        rows.first()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(rows.first()->hasFocus());
        QTest::keyClick(rows.first(), Qt::Key_End);
        QTRY_VERIFY(rows.last()->hasFocus());
        QWidget *view = rows.last()->parentWidget();
        while (view && !qobject_cast<QScrollArea *>(view))
            view = view->parentWidget();
        // The loop ends either at a scroll area or at null. This check has to come before the cast
        // and the use of the viewport.
        QVERIFY(view);
        QWidget *viewport = static_cast<QScrollArea *>(view)->viewport();
        const auto shown = [viewport](QWidget *row) {
            return viewport->rect().contains(
                QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()));
        };
        QTRY_VERIFY(shown(rows.last()));
        // Sent to the last row, which has focus after End, so the jump covers the whole list and
        // must scroll all the way back.
        QTest::keyClick(rows.last(), Qt::Key_Home);
        QTRY_VERIFY(rows.first()->hasFocus());
        QTRY_VERIFY(shown(rows.first()));
    }

    void aStoredLanguageOutsideTheSupportedOnesChecksNoRow() {
        language().setLanguagePreference(QStringLiteral("xx"));
        openPage(QStringLiteral("/settings/language"), QStringLiteral("LanguageSettings"));
        // An unsupported code is not shown as the system choice: no row is checked.
        QCOMPARE(choicesOf(find(QStringLiteral("LanguageSettings"))).checked, QString());
        language().setLanguagePreference(std::nullopt);
        // The page is looked up on each try, and a null page counts as no choice, so this also
        // copes with a page that is being replaced.
        QTRY_COMPARE(choicesOf(find(QStringLiteral("LanguageSettings"))).checked,
                     QStringLiteral("settings:appearance:locale-null"));
    }

    void theShortcutSwitchesHideAndShowTypes() {
        openPage(QStringLiteral("/settings/shortcut-menu"), QStringLiteral("ShortcutMenuSetting"));
        const QString prefix = QStringLiteral("settings:appearance:shortcut-");
        // The rows appear only after the hidden types have been read from the preferences, so one
        // of them is awaited before the list is collected.
        QTRY_VERIFY(find(prefix + "file"));
        const QStringList names{"login", "note", "password", "card", "bank",
                                "identity", "list", "file", "pem"};
        QWidget *page = find(QStringLiteral("ShortcutMenuSetting"));
        QStringList keys;
        for (SwitchSetting *row : page->findChildren<SwitchSetting *>()) {
            keys << row->objectName();
            // A switch is on when its type is shown. All start on, since nothing has been hidden
            // yet.
            QVERIFY2(row->value(), qPrintable(row->objectName()));
        }
        QStringList expected;
        for (const QString &name : names)
            expected << prefix + name;
        QCOMPARE(keys, expected);
        auto *files = qobject_cast<SwitchSetting *>(find(prefix + "file"));
        QCOMPARE(titleOf(files), QStringLiteral("Files"));
        QCOMPARE(files->findChild<GlyphIcon *>()->codePoint(),
                 SecretIcon::codePointFor(SecretTypeConvert::toSecretTypeId(SecretType::file)));
        QCOMPARE(titleOf(find(prefix + "login")), QStringLiteral("Logins"));

        // Reads the preference store directly, so the tests below compare the model's list with
        // what was really written.
        const auto stored = [this] {
            return finish(AccountPreferences::instance().getStringList(
                address(), PreferenceKeys::shortcutTypeItems()));
        };
        // No value at all, as opposed to an empty list, so no earlier test may have changed the
        // shortcuts of this account.
        QCOMPARE(stored(), std::nullopt);
        QTest::mouseClick(files, Qt::LeftButton);
        // The preference lists what is hidden, not what is shown: switching files off adds its
        // type, switching it on again takes it out.
        QTRY_COMPARE(user().preferences().shortcuts().hidden(),
                     QStringList{QStringLiteral("SecretType.file")});
        QCOMPARE(stored(), std::optional<QStringList>(QStringList{"SecretType.file"}));
        QVERIFY(!files->value());
        QTest::mouseClick(files, Qt::LeftButton);
        QTRY_COMPARE(user().preferences().shortcuts().hidden(), QStringList());
        // Showing everything again stores an empty list; the key is not removed, so the store does
        // not return to the "no value" of the start.
        QCOMPARE(stored(), std::optional<QStringList>(QStringList()));
        QVERIFY(files->value());
    }

    void aShortcutListThatCannotBeReadShowsTheFailure() {
        FakePreferenceStore store;
        // Set before the page is built, so its very first read fails.
        store.failReads = true;
        AccountPreferences preferences(store);
        ShortcutPreferences shortcuts(preferences);
        ShortcutMenuSetting page(shortcuts, QStringLiteral("0xa11ce"), _window);
        page.show();
        // The store fails at once: the page may be done before it is shown.
        QTRY_VERIFY(page.findChild<AsyncSnapshotError *>());
        auto *error = page.findChild<AsyncSnapshotError *>();
        QStringList texts;
        for (QLabel *label : error->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Failed to load shortcut preferences")),
                 qPrintable(texts.join(u'|')));
        // The error takes the place of the switches, so nobody can toggle from a state that was
        // never read.
        QVERIFY(!page.findChild<SwitchSetting *>());
    }
};

TVM_TEST_MAIN(AppearanceSettingsTest)

} // namespace tst_settings_appearance
#include "tst_settings_appearance.moc"
