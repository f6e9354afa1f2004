// The link, date, file and choice cells, the form sections and the small
// forms, offscreen.
#include "FormFixture.h"
#include "TaskProbe.h"
#include "TestSupport.h"
#include "fakes/FakeFileDialogs.h"

#include "colors/Themes.h"
#include "controls/AppIconButton.h"
#include "controls/HyperLink.h"
#include "forms/DateTimeField.h"
#include "forms/DateTimeFormCell.h"
#include "forms/ExpandFormSection.h"
#include "forms/FileField.h"
#include "forms/FileFormCell.h"
#include "forms/FileImportForm.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCellDecoration.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/FormLabel.h"
#include "forms/FormNavigation.h"
#include "forms/FormSection.h"
#include "forms/LengthSliderFormCell.h"
#include "forms/LinkLauncher.h"
#include "forms/NameForm.h"
#include "forms/SingleLineField.h"
#include "forms/TitleFormCell.h"
#include "forms/UrlForm.h"
#include "forms/UrlFormCell.h"
#include "forms/WebSchemeToggle.h"
#include "icons/AppTheme.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "navigation/ScreenFactories.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>

#include "TestEntries.h"

namespace tst_form_cells {

namespace {

// Records what the link cells hand to the platform.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // In the order they were handed over. init() empties the list before each test, so a test can
    // compare its size with its own clicks.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by the name given to setUrlHandler, so it has to stay a slot of
    // that name taking one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// The list also holds schemes the launcher is expected to refuse. With a handler in place, an
// address let through by mistake is recorded here and fails the test instead of reaching a program
// on the machine.
const QStringList launchSchemes{"http",       "https", "mailto", "tel", "file",
                                "javascript", "ftp",   "geo",    "data"};

// A form-builder form reachable through a key, for cells tested alone.
} // namespace

// The cells are driven as a user would, by clicks and keys, and are judged by what the form saves,
// what they display and what reaches the recorder. Tests that change state of the whole process,
// such as layout direction, default locale, time zone or environment, put it back, since later
// tests run in the same process.
class FormCellsTest : public QObject {
    Q_OBJECT

    UrlRecorder _recorder;

private Q_SLOTS:
    void initTestCase() {
        // The theme is applied before any widget is made. The tests that look at drawn colours
        // rely on it.
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        for (const QString &scheme : launchSchemes)
            QDesktopServices::setUrlHandler(scheme, &_recorder, "open");
    }
    void cleanupTestCase() {
        // The handlers refer to the recorder, a member of this object, so they are removed before
        // it goes away.
        for (const QString &scheme : launchSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Qt Test calls this before every data row as well as before every test, so each row starts
    // with an empty record.
    void init() { _recorder.opened.clear(); }

    // --- link cells -------------------------------------------------------

    void urlValue_data() {
        // The display column is compared before anything is typed or clicked, so it shows how the
        // stored address is split. The saved column is compared after the typing and then the
        // toggling.
        QTest::addColumn<QStringList>("schemes");
        QTest::addColumn<QString>("stored"); // "-" for none
        QTest::addColumn<QString>("typed");  // "-" for untouched
        QTest::addColumn<int>("toggles");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("saved");
        const QStringList web{"https:", "http:"};
        const QStringList geo{"geo:"};
        QTest::newRow("web untouched") << web << "https://example.com"
                                       << "-" << 0 << "example.com"
                                       << "https://example.com";
        // Typing a bare host keeps the scheme the cell is showing, so example.org is saved with
        // https in front.
        QTest::newRow("web edited") << web << "https://example.com"
                                    << "example.org" << 0 << "example.com"
                                    << "https://example.org";
        QTest::newRow("web toggled") << web << "https://example.com"
                                     << "-" << 1 << "example.com"
                                     << "http://example.com";
        // The toggle goes through the schemes in turn and starts over: with two of them, one click
        // gives http and a second click is back at https.
        QTest::newRow("web toggled twice") << web << "https://example.com"
                                           << "-" << 2 << "example.com"
                                           << "https://example.com";
        // ftp is not among the schemes offered, so the address is not split: the field shows it
        // whole, and untouched it is saved unchanged.
        QTest::newRow("ftp untouched") << web << "ftp://h"
                                       << "-" << 0 << "ftp://h"
                                       << "ftp://h";
        // Once the ftp address is replaced by a bare host, the old scheme is gone with it and the
        // first offered one, https, is put in front.
        QTest::newRow("ftp edited") << web << "ftp://h"
                                    << "h2" << 0 << "ftp://h"
                                    << "https://h2";
        // A scheme typed by hand wins over the one shown before the field, which would otherwise
        // be https here.
        QTest::newRow("typed http") << web << "-"
                                    << "http://plain.example" << 0 << ""
                                    << "http://plain.example";
        QTest::newRow("emptied") << web << "https://example.com"
                                 << "" << 0 << "example.com"
                                 << "";
        // Both spellings of a geo address look the same in the field, yet each is saved the way it
        // was stored. One typed from nothing gets no slashes, while a typed impp address does.
        QTest::newRow("geo without slashes") << geo << "geo:48.1,11.5"
                                             << "-" << 0 << "48.1,11.5"
                                             << "geo:48.1,11.5";
        QTest::newRow("geo with slashes") << geo << "geo://48.1,11.5"
                                          << "-" << 0 << "48.1,11.5"
                                          << "geo://48.1,11.5";
        QTest::newRow("geo typed") << geo << "-"
                                   << "48.1,11.5" << 0 << ""
                                   << "geo:48.1,11.5";
        QTest::newRow("impp typed") << QStringList{"impp:"} << "-"
                                    << "alice@example.com" << 0 << ""
                                    << "impp://alice@example.com";
        // A messaging address of a scheme of its own is kept as typed.
        QTest::newRow("xmpp typed") << QStringList{"impp:"} << "-"
                                    << "xmpp:alice@example.org" << 0 << ""
                                    << "xmpp:alice@example.org";
        QTest::newRow("xmpp stored, edited") << QStringList{"impp:"} << "xmpp:alice@example.org"
                                             << "xmpp:bob@example.org" << 0
                                             << "xmpp:alice@example.org"
                                             << "xmpp:bob@example.org";
    }
    void urlValue() {
        QFETCH(QStringList, schemes);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, toggles);
        Form form;
        UrlFormCell::UrlOptions u;
        u.name = QStringLiteral("url");
        u.formKey = &form.key;
        u.fieldKey = QStringLiteral("url-input");
        u.schemes = schemes;
        // The dash leaves the initial value unset. An empty text could not serve as the marker,
        // since the emptied row uses it as real input.
        if (stored != QLatin1String("-"))
            u.initialValue = stored;
        QList<QString> reported;
        u.onUrlChanged = [&](const QString &address, const TypeParameter &) {
            reported.append(address);
        };
        UrlFormCell cell(u);
        cell.show();
        QTEST(cell.lineField()->text(), "display");
        // The address reads left to right whatever the page's direction.
        QCOMPARE(cell.findChild<QWidget *>(QStringLiteral("url-row"))->layoutDirection(),
                 Qt::LeftToRight);
        if (typed != QLatin1String("-"))
            retype(cell.lineField(), typed);
        // The clicks come after the typing, so a toggled scheme applies to the address as it then
        // stands.
        for (int i = 0; i < toggles; ++i)
            QTest::mouseClick(cell.schemeToggle(), Qt::LeftButton);
        QTEST(form.value(QStringLiteral("url")).toString(), "saved");
        // Untouched rows may report nothing. Where there were reports, the last one has to agree
        // with what the form saves, or a listener and the form would hold different addresses.
        if (!reported.isEmpty())
            QTEST(reported.last(), "saved");
    }

    // The scheme before the field shows only where it will be added: not
    // before an address typed with a scheme of its own.
    void theSchemeShowsOnlyWhereItIsAdded_data() {
        QTest::addColumn<QStringList>("schemes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        // Here file: is one of the offered schemes, unlike in the rows above, so a typed file
        // address counts as complete.
        const QStringList server{"https:", "http:", "file:"};
        QTest::newRow("nothing typed") << server << "" << true;
        QTest::newRow("a bare host") << server << "example.org/dav" << true;
        QTest::newRow("http typed") << server << "http://127.0.0.1:8080/" << false;
        QTest::newRow("https typed") << server << "https://example.org/" << false;
        QTest::newRow("file typed") << server << "file:///srv/vault" << false;
        // The typed scheme need not be one the cell offers: xmpp is not in the list, and the impp
        // prefix still has to disappear.
        QTest::newRow("another messaging scheme") << QStringList{"impp:"}
                                                  << "xmpp:alice@example.org" << false;
        QTest::newRow("map position") << QStringList{"geo:"} << "48.85,2.35" << true;
    }
    void theSchemeShowsOnlyWhereItIsAdded() {
        QFETCH(QStringList, schemes);
        QFETCH(QString, typed);
        Form form;
        UrlFormCell::UrlOptions u;
        u.name = QStringLiteral("url");
        u.formKey = &form.key;
        u.fieldKey = QStringLiteral("url-input");
        u.schemes = schemes;
        UrlFormCell cell(u);
        cell.show();
        // An empty field shows the scheme, so a hidden toggle further down is the effect of the
        // typed text.
        QVERIFY(cell.schemeToggle()->isVisible());
        retype(cell.lineField(), typed);
        QTEST(cell.schemeToggle()->isVisible(), "shown");
        // Taken away again, the scheme is back before the field.
        retype(cell.lineField(), QString());
        QVERIFY(cell.schemeToggle()->isVisible());
    }

    // A long address is shown from its start once the focus has left it,
    // not from where the typing ended.
    void aLongAddressShowsItsStartAfterTheFocusLeaves() {
        Form form;
        UrlFormCell::UrlOptions u;
        u.name = QStringLiteral("url");
        u.formKey = &form.key;
        u.fieldKey = QStringLiteral("url-input");
        u.schemes = {QStringLiteral("otpauth:")};
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *cell = new UrlFormCell(u);
        auto *next = new QLineEdit;
        column->addWidget(cell);
        column->addWidget(next);
        window.resize(320, 200);
        window.show();
        // Keyboard focus goes to widgets of the active window, so hasFocus() below would stay
        // false without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        SingleLineField *field = cell->lineField();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("otpauth://totp/ACME:alice@example.com"
                                               "?secret=JBFHX9CSUMMI2IFV&issuer=ACME"));
        // The field scrolls as it is painted: the tail shows once it is.
        const QPoint leftEdge(field->contentsRect().left() + 6, field->height() / 2);
        // The point lies just inside the left edge at half height. The character index under it
        // tells how far the field has scrolled: above 0 the beginning is out of sight, 0 means the
        // address is shown from its first character.
        QTRY_VERIFY(field->cursorPositionAt(leftEdge) > 0);
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(next->hasFocus());
        QTRY_COMPARE(field->cursorPositionAt(leftEdge), 0);
        // Scrolling back is a matter of display: the form still saves the address character for
        // character, with the scheme that was typed and no second one added.
        QCOMPARE(form.value(QStringLiteral("url")).toString(),
                 QStringLiteral("otpauth://totp/ACME:alice@example.com"
                                "?secret=JBFHX9CSUMMI2IFV&issuer=ACME"));
    }

    void schemeToggleTooltip() {
        // With a single scheme there is nothing to switch to, so the toggle offers no hint.
        WebSchemeToggle one({QStringLiteral("geo:")}, QStringLiteral("geo:"), {});
        QVERIFY(one.toolTip().isEmpty());
        WebSchemeToggle two({QStringLiteral("https:"), QStringLiteral("http:")},
                            QStringLiteral("http:"), {});
        QVERIFY(!two.toolTip().isEmpty());
        // U+200E is the invisible left-to-right mark; it is taken out so that the visible
        // characters are compared. The label shows the slashes that the scheme value itself,
        // http:, does not have.
        QCOMPARE(two.text().remove(QChar(0x200E)), QStringLiteral("http://"));
    }

    void launch_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://example.com/a" << true;
        QTest::newRow("https") << "https://example.com" << true;
        QTest::newRow("mailto") << "mailto:alice@example.com" << true;
        QTest::newRow("tel") << "tel:+4930123" << true;
        // A map position opens after it has been turned into a web address; the bare geo address
        // further down is refused.
        QTest::newRow("map") << LinkLauncher::geoOpenStreetMapTransformer("geo:1,2") << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://h" << false;
        QTest::newRow("bare geo") << "geo:1,2" << false;
        QTest::newRow("data") << "data:text/html,x" << false;
        QTest::newRow("no scheme") << "example.com" << false;
        // The scheme alone does not decide: this one starts with http, but the space in its host
        // makes it no valid address.
        QTest::newRow("not a uri") << "http://exa mple.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void launch() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        // The recorder handles the refused schemes too, so a false for file, javascript, ftp, geo
        // or data comes from the launcher's own rule and not from a missing handler. The count
        // then proves that nothing was handed over on the way.
        QCOMPARE(LinkLauncher::launch(address), opens);
        QCOMPARE(_recorder.opened.size(), opens ? 1 : 0);
    }

    void readOnlyLinks_data() {
        QTest::addColumn<QStringList>("schemes");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened"); // empty: shown as text, opens nothing
        QTest::newRow("web") << QStringList{"https:", "http:"} << "https://example.com/x"
                             << "https://example.com/x";
        // The comma between the coordinates has to arrive as %2C inside the query. With or without
        // slashes, the same position leads to the same web address.
        QTest::newRow("geo") << QStringList{"geo:"} << "geo:48.1,11.5"
                             << "https://www.openstreetmap.org/search?query=48.1%2C11.5";
        QTest::newRow("geo slashes") << QStringList{"geo:"} << "geo://48.1,11.5"
                                     << "https://www.openstreetmap.org/search?query=48.1%2C11.5";
        QTest::newRow("file stays text") << QStringList{"https:"} << "file:///etc/passwd"
                                         << "";
    }
    void readOnlyLinks() {
        QFETCH(QStringList, schemes);
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        UrlFormCell::UrlOptions u;
        u.name = QStringLiteral("url");
        u.readOnly = true;
        u.schemes = schemes;
        u.initialValue = stored;
        // Without the transformer the launcher would be given a plain geo address, which it
        // refuses.
        if (schemes == QStringList{"geo:"})
            u.linkTransformer = &LinkLauncher::geoOpenStreetMapTransformer;
        UrlFormCell cell(u);
        cell.show();
        // An address that must not open is shown whole, scheme included, in a label. Checking that
        // no HyperLink exists makes sure there is nothing to click.
        if (opened.isEmpty()) {
            QCOMPARE(tvmtest::byKey<QLabel>(&cell, QStringLiteral("link-text"))->text(), stored);
            QVERIFY(!cell.findChild<HyperLink *>());
            return;
        }
        auto *link = tvmtest::byKey<HyperLink>(&cell, QStringLiteral("link"));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(_recorder.opened.size(), 1);
        // Compared fully encoded, the form in which the data rows write the expected address.
        QCOMPARE(_recorder.opened.first().toString(QUrl::FullyEncoded), opened);
    }

    // A web link that nothing on this system can open says so in an error
    // toast instead of doing nothing.
    void aLinkNothingCanOpenSaysSo() {
        Router router([](const QString &, const Location &) { return std::nullopt; });
        ScreenFactories screens;
        // The toast is looked for inside this navigator although the cell is a window of its own,
        // so a navigator has to exist and be shown before the click.
        RootNavigator navigator(router, screens);
        navigator.resize(600, 400);
        navigator.show();
        // No handler of our own and no program on the path to start a browser.
        QTemporaryDir nowhere;
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        // With the recorder still in place the link would count as opened and no toast would
        // appear.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // The temporary directory is empty, so a search along PATH finds no program. BROWSER is
        // cleared as well because it can name a browser directly.
        qputenv("PATH", QFile::encodeName(nowhere.path()));
        qunsetenv("BROWSER");
        // A failing check returns from the slot at once, so the restoring is left to a scope
        // guard. Later tests need both the search path and the recorder's https handler.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            if (!browser.isEmpty())
                qputenv("BROWSER", browser);
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &_recorder, "open");
        });
        UrlFormCell::UrlOptions u;
        u.name = QStringLiteral("url");
        u.readOnly = true;
        u.schemes = {QStringLiteral("https:")};
        u.initialValue = QStringLiteral("https://example.com/x");
        UrlFormCell cell(u);
        cell.show();
        QTest::mouseClick(tvmtest::byKey<HyperLink>(&cell, QStringLiteral("link")), Qt::LeftButton);
        QTRY_VERIFY(navigator.findChild<QWidget *>(QStringLiteral("toast:error")));
        const QList<QLabel *> texts =
            navigator.findChild<QWidget *>(QStringLiteral("toast:error"))->findChildren<QLabel *>();
        // The toast may hold more labels than the message, so one with the right text is enough.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QLabel *label) {
            return label->text() == QStringLiteral("Failed to open the link");
        }));
    }

    // --- date cell --------------------------------------------------------

    // Dates read in the interface language with the whole year; a month
    // leaves the day out.
    void datePatterns_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("en day") << "en_US"
                                << "yMd"
                                << "M/d/yyyy";
        QTest::newRow("en month") << "en_US"
                                  << "yM"
                                  << "M/yyyy";
        QTest::newRow("de day") << "de_DE"
                                << "yMd"
                                << "dd.MM.yyyy";
        QTest::newRow("de month") << "de_DE"
                                  << "yM"
                                  << "MM.yyyy";
    }
    void datePatterns() {
        QFETCH(QString, language);
        QFETCH(QString, skeleton);
        // The skeleton names which parts are wanted; the locale decides their order, their
        // separator and whether day and month are padded to two digits.
        QTEST(DateTimeField::displayPattern(QLocale(language), skeleton), "pattern");
    }

    void monthsAreRead_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("month"); // invalid: not a whole month
        // Two digits are read as a year of this century, so 29 becomes 2029. A month is
        // represented by its first day.
        QTest::newRow("two-digit year") << "08/29"
                                        << "M/yyyy" << QDate(2029, 8, 1);
        QTest::newRow("whole year") << "8/2029"
                                    << "M/yyyy" << QDate(2029, 8, 1);
        // Without a separator the digits are divided up by length: 0829 is month 08 and year 29.
        QTest::newRow("no separator") << "0829"
                                      << "M/yyyy" << QDate(2029, 8, 1);
        QTest::newRow("dots") << "12.2030"
                              << "MM.yyyy" << QDate(2030, 12, 1);
        // The pattern decides which number is the year, so the same kind of text is read the other
        // way round here.
        QTest::newRow("year first") << "2029-08"
                                    << "yyyy-MM" << QDate(2029, 8, 1);
        QTest::newRow("arabic digits") << "٠٨/٢٩"
                                       << "M/yyyy" << QDate(2029, 8, 1);
        QTest::newRow("month 13") << "13/29"
                                  << "M/yyyy" << QDate();
        // A year of one or three digits is one still being typed. Accepting it would put a wrong
        // month into the form halfway through the typing.
        QTest::newRow("unfinished year") << "08/2"
                                         << "M/yyyy" << QDate();
        QTest::newRow("three-digit year") << "08/202"
                                          << "M/yyyy" << QDate();
        QTest::newRow("month alone") << "08"
                                     << "M/yyyy" << QDate();
    }
    void monthsAreRead() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QDate, month);
        const std::optional<QDate> read = DateTimeField::parseMonth(typed, pattern);
        // No result and an invalid QDate are treated as equal here, so the rows can mark a
        // rejected text with QDate().
        QCOMPARE(read.value_or(QDate()), month);
    }

    // The length beside the slider shows every digit of the longest value,
    // also in a narrow dialog.
    void lengthValueIsWhole() {
        LengthSliderFormCell::Options o;
        o.value = LengthSliderFormCell::maximum;
        o.label = QStringLiteral("Length");
        QWidget window;
        // The narrow window is the point of the test: the label and the slider compete for the
        // width, and the label must not be the one that loses digits.
        window.resize(280, 120);
        auto *column = new QVBoxLayout(&window);
        auto *cell = new LengthSliderFormCell(o);
        column->addWidget(cell);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel *value = cell->valueLabel();
        QCOMPARE(value->text(), QStringLiteral("32"));
        // The room inside the label is measured against the width of its text in its own font,
        // which holds for whatever font the machine has. Laying out may take a few events, hence
        // the retry.
        QTRY_VERIFY2(value->contentsRect().width() >=
                         QFontMetrics(value->font()).horizontalAdvance(value->text()),
                     qPrintable(QStringLiteral("%1 px for %2 px of text")
                                    .arg(value->contentsRect().width())
                                    .arg(QFontMetrics(value->font()).horizontalAdvance(value->text()))));
    }

    // The slider's filled part runs from the minimum to the thumb, on the
    // right once the window reads right to left.
    void lengthFillStartsAtTheMinimum_data() {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void lengthFillStartsAtTheMinimum() {
        QFETCH(bool, rightToLeft);
        // The direction is set for the whole application, so the guard puts it back even when a
        // check below fails.
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        LengthSliderFormCell::Options o;
        o.min = 8;
        // With the largest value at 32, the range from 8 is 24 long and 20 lies 12 above the
        // minimum, exactly half way.
        o.value = 20; // the thumb in the middle
        o.label = QStringLiteral("Length");
        QWidget window;
        window.resize(400, 120);
        auto *column = new QVBoxLayout(&window);
        auto *cell = new LengthSliderFormCell(o);
        column->addWidget(cell);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSlider *slider = cell->slider();
        // The positions are computed from the image's own size and not the widget's, so they stay
        // right on a display with scaled pixels.
        const QImage shown = slider->grab().toImage();
        const int y = shown.height() / 2;
        // One sample lies a tenth of the width in from each end, well away from the thumb in the
        // middle. In right-to-left the two swap sides: the minimum is then sampled at nine tenths
        // and the maximum at one tenth.
        const int minimumSide = rightToLeft ? shown.width() * 9 / 10 : shown.width() / 10;
        const int maximumSide = rightToLeft ? shown.width() / 10 : shown.width() * 9 / 10;
        // The comparison is exact, so this value has to follow the colour the slider's fill is
        // drawn in under the applied theme.
        const QColor fill(0x10, 0x56, 0xCF);
        QCOMPARE(shown.pixelColor(minimumSide, y), fill);
        QVERIFY(shown.pixelColor(maximumSide, y) != fill);
    }

    void daysAreRead_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("day"); // invalid: not a whole day
        QTest::newRow("english") << "3/15/1985"
                                 << "M/d/yyyy" << QDate(1985, 3, 15);
        QTest::newRow("german") << "15.03.1985"
                                << "dd.MM.yyyy" << QDate(1985, 3, 15);
        QTest::newRow("year first") << "1985-03-15"
                                    << "yyyy-MM-dd" << QDate(1985, 3, 15);
        // With no separators the pattern's widths divide the digits: two for the day, two for the
        // month and four for the year, so 15031985 gives 15, 03 and 1985.
        QTest::newRow("no separator") << "15031985"
                                      << "dd.MM.yyyy" << QDate(1985, 3, 15);
        QTest::newRow("arabic digits") << "١٥/٣/١٩٨٥"
                                       << "d/M/yyyy" << QDate(1985, 3, 15);
        // The numbers fit the pattern, but February has no 30th, so the text is rejected and not
        // moved on into March.
        QTest::newRow("no such day") << "2/30/1985"
                                     << "M/d/yyyy" << QDate();
        // A day needs its whole year, unlike a month, where two digits are enough. A birth date
        // ending in 85 does not say which century is meant.
        QTest::newRow("two-digit year") << "3/15/85"
                                        << "M/d/yyyy" << QDate();
        QTest::newRow("unfinished") << "3/15/"
                                    << "M/d/yyyy" << QDate();
    }
    void daysAreRead() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QDate, day);
        QCOMPARE(DateTimeField::parseDay(typed, pattern).value_or(QDate()), day);
    }

    // A day is typed in the language's order; what is typed stays in the
    // field and becomes the form's value once it is a whole day.
    void dayIsTyped() {
        // A default-constructed QLocale is a copy of the current default, kept here so that the
        // guard can restore it.
        const QLocale language;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(language); });
        Form form;
        DateTimeFormCell::DateOptions d;
        d.name = QStringLiteral("birthDate");
        d.formKey = &form.key;
        d.label = QStringLiteral("Birth date");
        d.format = QStringLiteral("yMd");
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *cell = new DateTimeFormCell(d);
        column->addWidget(cell);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DateTimeField *field = cell->dateField();
        // The hint follows the German order and separator, which shows that the field took its
        // pattern from the default locale.
        QCOMPARE(field->placeholderText(), QStringLiteral("DD.MM.YYYY"));
        QTest::mouseClick(field, Qt::LeftButton);
        // Stopping at 15.03.19 matters: it could pass for a day in 2019. The form has to stay
        // empty until two more digits make the year 1985.
        QTest::keyClicks(field, QStringLiteral("15.03.19"));
        QCOMPARE(field->text(), QStringLiteral("15.03.19"));
        QVERIFY(form.value(QStringLiteral("birthDate")).isNull());
        QTest::keyClicks(field, QStringLiteral("85"));
        QCOMPARE(form.value(QStringLiteral("birthDate")).toDateTime(),
                 DateTimeField::midnightUtc(QDate(1985, 3, 15)));
        QTRY_VERIFY(cell->clearButton()->isVisible());
        // The calendar stays the pointer's way, from the button beside.
        auto *pick = tvmtest::byKey<QWidget>(cell, QStringLiteral("birthDate-pick"));
        QTest::mouseClick(pick, Qt::LeftButton);
        // The popup opens on the day just typed, so typing and picking work on the same date.
        QTRY_VERIFY(field->calendar()->isVisible());
        QCOMPARE(field->calendar()->selectedDate(), QDate(1985, 3, 15));
        // The calendar is a popup of its own; left open, it would take the mouse and keyboard
        // input of whatever comes next.
        field->calendar()->window()->hide();
    }

    // A card's expiry is typed or picked, and what is typed after it stays
    // in the field the focus moved on to.
    void aMonthIsTypedOrPicked() {
        const QLocale language;
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Form form;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        DateTimeFormCell::DateOptions d;
        d.name = QStringLiteral("expiry");
        d.formKey = &form.key;
        d.label = QStringLiteral("Expiry date");
        d.format = QStringLiteral("yM");
        auto *cell = new DateTimeFormCell(d);
        column->addWidget(cell);
        auto *after = new QLineEdit;
        column->addWidget(after);
        window.show();
        // The focus checks below need an active window; showing it does not guarantee that.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DateTimeField *field = cell->dateField();
        QCOMPARE(field->placeholderText(), QStringLiteral("MM/YYYY"));

        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        // A click into the field must not open the popup, because an open popup would receive the
        // keys typed next.
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyClicks(field, QStringLiteral("08/29"));
        QCOMPARE(form.value(QStringLiteral("expiry")).toDateTime(),
                 DateTimeField::midnightUtc(QDate(2029, 8, 1)));
        // Tab goes on to the next cell, past the clear button, and what is
        // typed there (a space too) stays there.
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(after->hasFocus());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(field->text(), QStringLiteral("8/2029"));
        QTest::keyClicks(after, QStringLiteral("Ada Lovelace"));
        QCOMPARE(after->text(), QStringLiteral("Ada Lovelace"));
        // The form is read again because the keys typed in the next field, the space among them,
        // must neither press the clear button nor change the month.
        QCOMPARE(form.value(QStringLiteral("expiry")).toDateTime(),
                 DateTimeField::midnightUtc(QDate(2029, 8, 1)));

        // Picked: a year back, March; the focus comes back to the field.
        auto *pick = tvmtest::byKey<QWidget>(cell, QStringLiteral("expiry-pick"));
        QTest::mouseClick(pick, Qt::LeftButton);
        // The picker may not exist before it is first opened, so the pointer is tested ahead of
        // its visibility.
        QTRY_VERIFY(field->monthPicker() && field->monthPicker()->isVisible());
        // The picker starts from the month the field holds, August 2029. One step back gives 2028,
        // and the click on the third month then yields 1 March 2028.
        QTest::mouseClick(tvmtest::byKey<QWidget>(field->monthPicker(),
                                                  QStringLiteral("month-popup:previous-year")),
                          Qt::LeftButton);
        QTest::mouseClick(
            tvmtest::byKey<QWidget>(field->monthPicker(), QStringLiteral("month-popup:month-3")),
            Qt::LeftButton);
        QTRY_VERIFY(!field->monthPicker()->isVisible());
        QCOMPARE(form.value(QStringLiteral("expiry")).toDateTime(),
                 DateTimeField::midnightUtc(QDate(2028, 3, 1)));
        QCOMPARE(field->text(), QStringLiteral("3/2028"));
        QTRY_VERIFY(field->hasFocus());

        // Alt+Down opens the popup from the keyboard.
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(field->monthPicker()->isVisible());
        // The key goes to the active popup, since that is the widget that takes the keyboard while
        // it is open. Escape closes it and leaves the picked month alone.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!field->monthPicker()->isVisible());

        // A text left unfinished stays as typed and the cell says that it
        // names no date; the month the field held stays its value until the
        // text reads as one.
        field->setFocus();
        // Selecting everything first makes the next key replace the text 3/2028 instead of adding
        // to it.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("1"));
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(field->text(), QStringLiteral("1"));
        // The error chip may not exist until there is an error to show, so the pointer is checked
        // first.
        QTRY_VERIFY(cell->formLabel()->errorChip() && cell->formLabel()->errorChip()->isVisible());
        QCOMPARE(cell->formLabel()->errorChip()->text(), QStringLiteral("must be a valid date"));
        QCOMPARE(form.value(QStringLiteral("expiry")).toDateTime(),
                 DateTimeField::midnightUtc(QDate(2028, 3, 1)));
        field->setFocus();
        // The cursor goes behind the 1 that was left standing, with nothing selected. Typing 1/30
        // there completes the text to 11/30, which is read as November 2030.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("1/30"));
        QTRY_VERIFY(!cell->formLabel()->errorChip()->isVisible());
        QCOMPARE(form.value(QStringLiteral("expiry")).toDateTime(),
                 DateTimeField::midnightUtc(QDate(2030, 11, 1)));

        // Deleting the text is the keyboard's clear.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // An empty text is not an unfinished one: it clears the value at once, whereas the lone 1
        // above left the old month in place.
        QVERIFY(form.value(QStringLiteral("expiry")).isNull());
        QTRY_VERIFY(!cell->clearButton()->isVisible());
        QLocale::setDefault(language);
    }

    void datePicksAreUtcMidnight_data() {
        // One zone lies ahead of UTC and one behind, so a mix-up of local and UTC time shows in
        // one of them. Local midnight of 17 March 2024 in Auckland is still 16 March in UTC, and
        // midnight UTC of that day is still 16 March in Los Angeles.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
    }
    void datePicksAreUtcMidnight() {
        QFETCH(QByteArray, zone);
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        // The C library keeps its own idea of the zone; tzset() makes it read the changed
        // variable.
        tzset();
        // Dates read in the interface language, whatever the widget's own.
        const QLocale language;
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Form form;
        DateTimeFormCell::DateOptions d;
        d.name = QStringLiteral("expires");
        d.formKey = &form.key;
        d.label = QStringLiteral("Expires");
        DateTimeFormCell cell(d);
        // The widget's German locale has to be ignored. If it were used, the month would read
        // 03.2024 and not the 3/2024 expected below.
        cell.setLocale(QLocale(QStringLiteral("de_DE")));
        cell.show();
        QVERIFY(!cell.clearButton()->isVisible());
        // Picks the day directly, without the calendar, so the test is about the conversion alone.
        cell.dateField()->pick(QDate(2024, 3, 17));
        const QDateTime saved = form.value(QStringLiteral("expires")).toDateTime();
        QCOMPARE(saved.toString(Qt::ISODate), QStringLiteral("2024-03-17T00:00:00Z"));
        QVERIFY(cell.clearButton()->isVisible());
        // Year and month only when no format is given.
        QCOMPARE(cell.dateField()->text(), QStringLiteral("3/2024"));

        // The stored midnight reads as the same day here too.
        Form again;
        // The options are reused for a second cell, tied to a form of its own so that the two
        // values cannot mix. Its date is given as stored text, the way a saved entry would bring
        // it.
        d.formKey = &again.key;
        d.date = QStringLiteral("2024-03-17T00:00:00Z");
        d.format = QStringLiteral("yMd");
        DateTimeFormCell reread(d);
        QVERIFY(reread.date());
        QCOMPARE(DateTimeField::dayOf(*reread.date()), QDate(2024, 3, 17));
        // Nothing was picked in this cell, so it has to save exactly the text it was given.
        QCOMPARE(again.value(QStringLiteral("expires")).toString(),
                 QStringLiteral("2024-03-17T00:00:00Z"));

        QTest::mouseClick(cell.clearButton(), Qt::LeftButton);
        QVERIFY(form.value(QStringLiteral("expires")).isNull());
        QVERIFY(!cell.clearButton()->isVisible());
        QVERIFY(cell.dateField()->text().isEmpty());
        QLocale::setDefault(language);
        // qgetenv() answers a null array for a variable that was not set, which keeps that case
        // apart from one set to an empty text. tzset() then has to run again for the restored
        // zone.
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
        tzset();
    }

    void dateUnreadableAndReadOnly() {
        Form form;
        DateTimeFormCell::DateOptions d;
        d.name = QStringLiteral("born");
        d.formKey = &form.key;
        d.date = QStringLiteral("sometime in May");
        DateTimeFormCell cell(d);
        cell.show();
        // A text that cannot be read as a date is not shown, but it must not be lost either, which
        // the check after this one covers.
        QVERIFY(cell.dateField()->text().isEmpty());
        // Saved back as it was until a day is picked or cleared.
        QCOMPARE(form.value(QStringLiteral("born")).toString(), QStringLiteral("sometime in May"));

        d.readOnly = true;
        d.date = QDateTime(QDate(2020, 1, 2), QTime(0, 0), Qt::UTC);
        DateTimeFormCell readOnly(d);
        readOnly.show();
        // A read-only cell does not build the clear button or the calendar at all, so both
        // pointers are null. Code that uses them has to allow for that.
        QVERIFY(!readOnly.clearButton());
        QVERIFY(!readOnly.dateField()->calendar());
    }

    // --- file cell --------------------------------------------------------

    void fileCell() {
        Form form;
        FakeFileDialogs dialogs;
        FileFormCell::FileOptions f;
        f.name = QStringLiteral("file");
        f.formKey = &form.key;
        f.fieldKey = QStringLiteral("file-input");
        f.fileDialogs = &dialogs;
        QStringList changes;
        f.onChanged = [&](const QString &path) { changes << path; };
        FileFormCell cell(f);
        cell.show();
        QCOMPARE(cell.fileField()->text(), QString());
        QCOMPARE(cell.fileField()->placeholderText(), QStringLiteral("Tap to select a file"));

        // The fake dialog's answer is queued before the click that asks for it. A cancelled dialog
        // must neither report a change nor touch the form's value.
        dialogs.answerCancel();
        QTest::mouseClick(&cell, Qt::LeftButton);
        QTRY_VERIFY(dialogs.allAnswered());
        QVERIFY(changes.isEmpty());
        QCOMPARE(form.value(QStringLiteral("file")).toString(), QString());

        dialogs.answer(QStringLiteral("/home/ana/exports/bank.csv"));
        QTest::mouseClick(&cell, Qt::LeftButton);
        QTRY_COMPARE(changes, QStringList{QStringLiteral("/home/ana/exports/bank.csv")});
        // The field shows the bare file name, while the form and the change callback get the full
        // path.
        QCOMPARE(cell.fileField()->text(), QStringLiteral("bank.csv"));
        // A chosen file is a value: drawn in the text colour, never the
        // hint's fainter one, so it does not read as nothing chosen.
        const QImage shown = cell.fileField()->grab().toImage();
        // Starts at white and ends at the darkest grey drawn. Smoothed edges of letters are
        // lighter than their strokes, so in the light theme the darkest pixel comes closest to the
        // colour the text was drawn with.
        int darkest = 255;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                darkest = qMin(darkest, qGray(shown.pixel(x, y)));
        const QPalette colors = cell.fileField()->palette();
        const int text = qGray(colors.color(QPalette::Active, QPalette::Text).rgb());
        const int hint = qGray(colors.color(QPalette::Active, QPalette::PlaceholderText).rgb());
        // The darkest grey is compared by distance to both candidates and not for equality,
        // because thin strokes may never reach the full text colour.
        QVERIFY2(qAbs(darkest - text) < qAbs(darkest - hint),
                 qPrintable(QStringLiteral("darkest %1, text %2, hint %3")
                                .arg(darkest)
                                .arg(text)
                                .arg(hint)));
        QCOMPARE(form.value(QStringLiteral("file")).toString(),
                 QStringLiteral("/home/ana/exports/bank.csv"));

        f.readOnly = true;
        FileFormCell readOnly(f);
        readOnly.show();
        QTest::mouseClick(&readOnly, Qt::LeftButton);
        // Gives a dialog opened by mistake the time to make its request before the requests are
        // counted.
        QTest::qWait(10);
        // The two requests are the cancelled one and the answered one; the click on the read-only
        // cell must not add a third.
        QCOMPARE(dialogs.requests().size(), size_t(2));
    }

    // In a right-to-left form a chosen file's Latin name stands at the
    // start of the field, on the right like the other values, editable or
    // read-only.
    void fileNameStartsRightToLeft_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("editable") << false;
        QTest::newRow("read-only") << true;
    }
    void fileNameStartsRightToLeft() {
        QFETCH(bool, readOnly);
        Form form;
        FakeFileDialogs dialogs;
        // As an Arabic window is: the whole application right to left.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // The direction belongs to the whole application, so it is restored even when a check
        // returns early.
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        QWidget window;
        window.resize(600, 100);
        auto *column = new QVBoxLayout(&window);
        FileFormCell::FileOptions f;
        f.name = QStringLiteral("file");
        f.formKey = &form.key;
        f.fieldKey = QStringLiteral("file-input");
        f.fileDialogs = &dialogs;
        f.readOnly = readOnly;
        // A read-only cell cannot be given its file through the dialog, so the path is set from
        // the start. The editable one is filled by a click further down, which covers the text
        // being set later as well.
        if (readOnly)
            f.filePath = QStringLiteral("/home/ana/exports/bank.csv");
        auto *cell = new FileFormCell(f);
        column->addWidget(cell);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!readOnly) {
            dialogs.answer(QStringLiteral("/home/ana/exports/bank.csv"));
            QTest::mouseClick(cell, Qt::LeftButton);
            QTRY_VERIFY(dialogs.allAnswered());
        }
        FileField *field = cell->fileField();
        QTRY_COMPARE(field->text(), QStringLiteral("bank.csv"));
        const QImage shown = field->grab().toImage();
        // The left edge at half height serves as the background sample, as a name standing on the
        // right leaves it free.
        const QRgb background = shown.pixel(0, shown.height() / 2);
        int left = -1;
        // Scans column by column from the left and stops at the first pixel that differs from the
        // background, which is where the name begins. The break leaves the inner loop, and the
        // condition on left ends the outer one.
        for (int x = 0; x < shown.width() && left < 0; ++x)
            for (int y = 0; y < shown.height(); ++y)
                if (shown.pixel(x, y) != background) {
                    left = x;
                    break;
                }
        // Still -1 means that nothing was drawn at all, which must not be taken for a position.
        QVERIFY(left >= 0);
        QVERIFY2(left > shown.width() / 2,
                 qPrintable(QStringLiteral("name from x %1 in a field %2 wide")
                                .arg(left)
                                .arg(shown.width())));
    }

    // The editable cell is a Tab stop whose picker opens on Space and Enter.
    void fileCellFromTheKeyboard_data() {
        // Key and modifiers travel as plain integers, a type QFETCH knows without registration,
        // and are turned back into Qt's types when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // The Enter key of the number pad has a key code of its own and carries a modifier, so a
        // handler that knows just Return, or insists on no modifiers, would miss it.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void fileCellFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Form form;
        FakeFileDialogs dialogs;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // This field gives Tab a place to start from, so reaching the cell proves that it is a
        // stop in the tab order.
        auto *before = new QLineEdit;
        before->setObjectName(QStringLiteral("before"));
        column->addWidget(before);
        FileFormCell::FileOptions f;
        f.name = QStringLiteral("file");
        f.formKey = &form.key;
        f.fieldKey = QStringLiteral("file-input");
        f.fileDialogs = &dialogs;
        auto *cell = new FileFormCell(f);
        column->addWidget(cell);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(cell->hasFocus());
        // Qt's focus and the cell's own idea of being focused are two states, and both have to be
        // set.
        QVERIFY(cell->isFocused());

        dialogs.answer(QStringLiteral("/tmp/key.pem"));
        QTest::keyClick(cell, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(dialogs.allAnswered());
        QTRY_COMPARE(form.value(QStringLiteral("file")).toString(), QStringLiteral("/tmp/key.pem"));
        QCOMPARE(cell->fileField()->text(), QStringLiteral("key.pem"));
    }

    // --- layout pieces ----------------------------------------------------

    void formNavigation() {
        // Without a callback there is nothing to go on to, so the submit button is present but
        // disabled. A cancel button must not exist.
        FormNavigation off({QStringLiteral("Back"), std::nullopt, {}});
        QVERIFY(!tvmtest::byKey<QPushButton>(&off, QStringLiteral("form-submit"))->isEnabled());
        QVERIFY(!off.findChild<QWidget *>(QStringLiteral("form-cancel")));
        int nexts = 0;
        FormNavigation on({std::nullopt, QStringLiteral("Continue"), [&] { ++nexts; }});
        auto *next = tvmtest::byKey<QPushButton>(&on, QStringLiteral("form-submit"));
        QCOMPARE(next->text(), QStringLiteral("Continue"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(nexts, 1);
    }

    void formSectionWithoutTitle() {
        Form form;
        auto *child = new QLabel(QStringLiteral("content"));
        // A title text is passed along, yet with the flag after the key set to false no title cell
        // is made; the child is there regardless.
        FormSection section({QStringLiteral("Title"), child, &form.key, false, {}, {}, [] {}});
        QVERIFY(!section.titleCell());
        QCOMPARE(section.child(), child);
    }

    void expandFormSection() {
        Form form;
        ExpandFormSection::Options e;
        e.title = QStringLiteral("More");
        e.formKey = &form.key;
        e.expanded = true;
        // The content is given as a function that makes a new widget on each call. This is what
        // lets the section drop its child when it collapses and have one again when it expands.
        e.child = [] {
            auto *label = new QLabel(QStringLiteral("inside"));
            label->setObjectName(QStringLiteral("inside"));
            return label;
        };
        ExpandFormSection section(e);
        section.show();
        QVERIFY(section.section()->child());
        QCOMPARE(section.expandButton()->currentIcon(), ExpandFormSection::expandLessGlyph);
        // An expanded title has its content below it and is not the last item of the section. Once
        // collapsed it stands alone, so it has to take on the look of the last one.
        QVERIFY(!section.section()->titleCell()->decoration()->decoration().last);
        // The title and the button both toggle: this click collapses the section, and the one on
        // the button below opens it again.
        QTest::mouseClick(section.section()->titleCell(), Qt::LeftButton);
        QVERIFY(!section.isExpanded());
        QVERIFY(!section.section()->child());
        QVERIFY(section.section()->titleCell()->decoration()->decoration().last);
        QCOMPARE(section.expandButton()->currentIcon(), ExpandFormSection::expandMoreGlyph);
        QTest::mouseClick(section.expandButton(), Qt::LeftButton);
        QVERIFY(section.isExpanded());
        QVERIFY(section.section()->child());
    }

    // --- small forms ------------------------------------------------------

    void nameFormWithoutCheck() {
        FormKey key;
        FormWidgetState::Options o;
        o.formKey = &key;
        o.autofocusField = QStringLiteral("name");
        std::optional<NameFormState> got;
        QList<bool> events;
        // No availability check is given, just the change callback, so a typed name has to be
        // reported as available without one.
        NameForm form(o, {{}, [&](const NameChangeEvent &e) { events << e.available; }, {}, {}},
                      NameFormState{QStringLiteral("Work")},
                      [&](NameFormState s) -> QCoro::Task<std::optional<bool>> {
                          got = s;
                          co_return true;
                      });
        form.show();
        QCOMPARE(form.cell()->lineField()->text(), QStringLiteral("Work"));
        retype(form.cell()->lineField(), QStringLiteral("Home"));
        // The last event counts, since retyping may report several intermediate names.
        QVERIFY(!events.isEmpty() && events.last());
        QVERIFY(!form.errors().contains(QStringLiteral("name")));
        // submit() is a coroutine. The probe holds its outcome, and the retry below runs the event
        // loop until it is done.
        auto done = tvmtest::probe(form.submit());
        QTRY_VERIFY(done->done);
        // The result of the submit handler comes back through submit(), so callers can tell a
        // handler's true from a refused form.
        QCOMPARE(done->value, std::optional(true));
        QCOMPARE(got->name, QStringLiteral("Home"));
    }

    void urlFormValidatorMessageWins() {
        FormKey key;
        FormWidgetState::Options o;
        o.formKey = &key;
        UrlForm::UrlOptions u;
        // The validator answers an error text for an empty address and nothing for any other. The
        // form starts without an initial state, so the address is empty at submit.
        u.urlValidator = [](QString url) -> QCoro::Task<std::optional<QString>> {
            co_return url.isEmpty() ? std::optional(QStringLiteral("Enter the server address"))
                                    : std::nullopt;
        };
        UrlForm form(o, u, std::nullopt,
                     [](UrlFormState) -> QCoro::Task<std::optional<bool>> { co_return true; });
        form.show();
        auto done = tvmtest::probe(form.submit());
        QTRY_VERIFY(done->done);
        // The submit handler would have answered true, so false shows that the form was stopped by
        // validation.
        QCOMPARE(done->value, std::optional(false));
        QCOMPARE(form.errors().value(QStringLiteral("url")),
                 std::optional(QStringLiteral("Enter the server address")));
    }

    void fileImportFormChoosesWhileReadOnly() {
        FormKey key;
        FakeFileDialogs dialogs;
        FormWidgetState::Options o;
        o.formKey = &key;
        // Read-only here must not lock the file cell: choosing a file is the whole purpose of this
        // form, and a locked cell would leave nothing to submit.
        o.readOnly = true;
        std::optional<FileImportFormState> got;
        FileImportForm form(
            o, std::nullopt,
            [&](FileImportFormState s) -> QCoro::Task<std::optional<bool>> {
                got = s;
                co_return true;
            },
            &dialogs);
        form.show();
        // Queued before the click, because the dialog asks for its answer as soon as it is opened.
        dialogs.answer(QStringLiteral("/tmp/archive.zip"));
        QTest::mouseClick(form.cell(), Qt::LeftButton);
        QTRY_VERIFY(dialogs.allAnswered());
        auto done = tvmtest::probe(form.submit());
        QTRY_VERIFY(done->done);
        QCOMPARE(done->value, std::optional(true));
        QCOMPARE(got->file, QStringLiteral("/tmp/archive.zip"));
        // No name was entered, so the state carries none; the form must not make one up from the
        // file's name.
        QVERIFY(!got->name);
    }
};

TVM_TEST_MAIN(FormCellsTest)

} // namespace tst_form_cells
#include "tst_form_cells.moc"
