// Choosing the interface language, finding a language's catalogue, filling in
// parameters, and the scope through which widgets reach the catalogue.

#include "TestSupport.h"

#include "helpers/FileStorage.h"
#include "helpers/QtFileDialogs.h"

#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsDelegate.h"
#include "l10n/AppLocalizationsEn.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/LanguageResolution.h"
#include "l10n/lookupAppLocalizations.h"

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "TestEntries.h"

Q_DECLARE_METATYPE(std::optional<QString>)

namespace tst_l10n_catalogue {

using namespace Qt::StringLiterals;

namespace {

// The catalogue class a catalogue belongs to, as the code of its language
// ("AppLocalizationsPt" gives "pt").
QString catalogueLanguage(const AppLocalizations &catalogue) {
    const QString name = QString::fromLatin1(typeid(catalogue).name());
    const qsizetype at = name.indexOf(u"AppLocalizations"_s);
    return at < 0 ? QString() : name.mid(at + 16).toLower();
}

} // namespace

class TstL10nCatalogue : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void resolution_data();
    void resolution();

    void supportedOrder();
    void lookup_data();
    void lookup();
    void lookupEveryLanguage();
    void unsupportedLocaleMessage();

    void parameters_data();
    void parameters();
    void signupLegalLinks();

    void scopeProvidesCatalogue();
    void languageChangeRebuildsContent();
    void toolkitDialogsSpeakTheLanguage_data();
    void toolkitDialogsSpeakTheLanguage();
    void noCatalogueOutsideScope();
};

void TstL10nCatalogue::cleanup() {
    QLocale::setDefault(QLocale::c());
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void TstL10nCatalogue::resolution_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");

    const std::optional<QString> none;
    QTest::newRow("en_US") << none << QStringList{u"en_US"_s} << u"en"_s;
    QTest::newRow("pt_BR") << none << QStringList{u"pt_BR"_s} << u"pt"_s;
    QTest::newRow("zh_Hant_TW") << none << QStringList{u"zh_Hant_TW"_s} << u"zh"_s;
    QTest::newRow("in_ID, deprecated code") << none << QStringList{u"in_ID"_s} << u"id"_s;
    QTest::newRow("mo, deprecated code") << none << QStringList{u"mo"_s} << u"ro"_s;
    QTest::newRow("BCP 47 form de-DE, en") << none << QStringList{u"de-DE"_s, u"en"_s} << u"de"_s;
    QTest::newRow("nn_NO alone falls back to English")
        << none << QStringList{u"nn_NO"_s} << u"en"_s;
    QTest::newRow("no alone falls back to English") << none << QStringList{u"no"_s} << u"en"_s;
    QTest::newRow("no system locale falls back to English") << none << QStringList{} << u"en"_s;
    QTest::newRow("fr_CA then de: first language match")
        << none << QStringList{u"fr_CA"_s, u"de"_s} << u"fr"_s;
    QTest::newRow("nn_NO, fr_CA, de: a bare supported code beats a remembered match")
        << none << QStringList{u"nn_NO"_s, u"fr_CA"_s, u"de"_s} << u"de"_s;
    QTest::newRow("nn_NO, fr_CA, de_AT: an earlier language match wins")
        << none << QStringList{u"nn_NO"_s, u"fr_CA"_s, u"de_AT"_s} << u"fr"_s;
    QTest::newRow("fr_CA, fr_FR") << none << QStringList{u"fr_CA"_s, u"fr_FR"_s} << u"fr"_s;
    QTest::newRow("xx_YY, sv_FI: the remembered match at the end")
        << none << QStringList{u"xx_YY"_s, u"sv_FI"_s} << u"sv"_s;
    QTest::newRow("stored de on an English system")
        << std::optional(u"de"_s) << QStringList{u"en_US"_s} << u"de"_s;
    QTest::newRow("stored deprecated in") << std::optional(u"in"_s) << QStringList{} << u"id"_s;
    QTest::newRow("stored code outside the thirty falls back to English")
        << std::optional(u"xx"_s) << QStringList{u"de"_s} << u"en"_s;
    QTest::newRow("stored empty value counts as none")
        << std::optional(QString()) << QStringList{u"it_IT"_s} << u"it"_s;
}

void TstL10nCatalogue::resolution() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(QStringList, system);
    QFETCH(QString, expected);

    QCOMPARE(resolveInterfaceLanguage(stored, system), expected);
}

void TstL10nCatalogue::supportedOrder() {
    const QStringList expected = u"ar bg cs da de el en es et fi fr hu id it ja ko lt lv nb nl pl "
                                 u"pt ro ru sk sl sv tr uk zh"_s.split(u' ');
    QCOMPARE(AppLocalizations::supportedLanguageCodes(), expected);
}

void TstL10nCatalogue::lookup_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");

    QTest::newRow("pt") << u"pt"_s << u"pt"_s;
    QTest::newRow("pt_BR") << u"pt_BR"_s << u"pt"_s;
    QTest::newRow("zh_Hant_TW") << u"zh_Hant_TW"_s << u"zh"_s;
    QTest::newRow("en-US") << u"en-US"_s << u"en"_s;
    QTest::newRow("in") << u"in"_s << u"id"_s;
    QTest::newRow("mo_MD") << u"mo_MD"_s << u"ro"_s;
    QTest::newRow("upper case AR") << u"AR"_s << u"ar"_s;
    QTest::newRow("no") << u"no"_s << QString();
    QTest::newRow("nn_NO") << u"nn_NO"_s << QString();
    QTest::newRow("xx") << u"xx"_s << QString();
    QTest::newRow("C") << u"C"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TstL10nCatalogue::lookup() {
    QFETCH(QString, locale);
    QFETCH(QString, language);

    const AppLocalizationsDelegate delegate;
    QCOMPARE(delegate.isSupported(locale), !language.isEmpty());
    QVERIFY(!delegate.shouldReload(AppLocalizationsDelegate()));
    if (language.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lookupAppLocalizations(locale));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, delegate.load(locale));
        return;
    }
    QCOMPARE(catalogueLanguage(*lookupAppLocalizations(locale)), language);
    const std::shared_ptr<const AppLocalizations> loaded = delegate.load(locale);
    QVERIFY(loaded);
    QCOMPARE(catalogueLanguage(*loaded), language);
}

void TstL10nCatalogue::lookupEveryLanguage() {
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const std::unique_ptr<AppLocalizations> catalogue = lookupAppLocalizations(code);
        QCOMPARE(catalogueLanguage(*catalogue), code);
        // A new catalogue each time.
        QVERIFY(lookupAppLocalizations(code).get() != catalogue.get());
    }
}

void TstL10nCatalogue::unsupportedLocaleMessage() {
    try {
        lookupAppLocalizations(u"xx_YY"_s);
        QFAIL("an unsupported locale was looked up");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 u"AppLocalizations.delegate failed to load unsupported locale \"xx_YY\"."_s);
    }
}

void TstL10nCatalogue::parameters_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // Numbers are plain decimal whatever the default locale groups them by.
    QLocale::setDefault(QLocale(QLocale::German));
    const AppLocalizationsEn en;
    QTest::newRow("zero") << en.integrityProblems(0) << u"0 problems found"_s;
    QTest::newRow("negative") << en.timeoutSeconds(-30) << u"-30 seconds"_s;
    QTest::newRow("no grouping") << en.filesUsageSize(1234567, u"1.2 MB"_s)
                                 << u"1234567 files, 1.2 MB"_s;
    QTest::newRow("64-bit") << en.httpNetworkError(9007199254740993LL)
                            << u"network error, status 9007199254740993"_s;
    QTest::newRow("values never read again") << en.moveFileUrl(u"{1}"_s, u"%1"_s, u"{0}{server}"_s)
                                             << u"Move {1} to %1 on \u2068{0}{server}\u2069"_s;
    // An address goes in isolated (U+2068 ... U+2069): in a right-to-left
    // sentence it keeps its trailing "/" and its ":" with it.
    QTest::newRow("address isolated")
        << en.pairServerLoginNotice(u"http://127.0.0.1:8841/"_s)
        << u"The server \u2068http://127.0.0.1:8841/\u2069 asks for a user name and password. "
           "They are used for this pairing only and are never stored."_s;
    QTest::newRow("value inserted unchanged") << en.secretMoved(u" Mixed Case \"quoted\" "_s)
                                              << u"Secret moved to  Mixed Case \"quoted\" "_s;
    QTest::newRow("empty value") << en.emptyFolder(QString()) << u" is empty"_s;
}

void TstL10nCatalogue::parameters() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TstL10nCatalogue::signupLegalLinks() {
    const QString privacy = u"https://legal.example/legal/privacy/"_s;
    const QString terms = u"https://legal.example/legal/terms/"_s;
    const QString acceptableUse = u"https://legal.example/legal/acceptable-use/"_s;
    const QString html = AppLocalizationsEn().signupLegalLinks(privacy, terms, acceptableUse);

    QStringList targets;
    for (const QRegularExpressionMatch &m :
         QRegularExpression(u"<a href=\"([^\"]*)\">"_s).globalMatch(html))
        targets.append(m.captured(1));
    QCOMPARE(targets, (QStringList{privacy, terms, acceptableUse}));
    QCOMPARE(html.count(u"https://"_s), 3);
}

void TstL10nCatalogue::scopeProvidesCatalogue() {
    QLabel *label = nullptr;
    AppLocalizationsScope scope(std::nullopt,
                                [&label](QWidget *parent) {
                                    auto *content = new QWidget(parent);
                                    label = new QLabel(content);
                                    return content;
                                },
                                {u"de_CH"_s, u"fr"_s});

    QCOMPARE(scope.languageCode(), u"de"_s);
    QVERIFY(label);
    QCOMPARE(&AppLocalizations::of(label), &scope.localizations());
    QCOMPARE(&AppLocalizations::of(&scope), &scope.localizations());
    QCOMPARE(&AppLocalizations::current(), &scope.localizations());
    QCOMPARE(catalogueLanguage(scope.localizations()), u"de"_s);
    QCOMPARE(QLocale().language(), QLocale::German);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

void TstL10nCatalogue::languageChangeRebuildsContent() {
    int builds = 0;
    QPointer<QPushButton> button;
    auto scope = std::make_unique<AppLocalizationsScope>(
        std::optional(u"de"_s),
        [&](QWidget *parent) {
            ++builds;
            auto *content = new QWidget(parent);
            button = new QPushButton(content);
            return content;
        },
        QStringList{u"en_US"_s});
    QCOMPARE(builds, 1);
    QCOMPARE(scope->languageCode(), u"de"_s);

    // A language page changes the language from inside the content it replaces.
    QPointer<QWidget> oldContent = scope->content();
    AppLocalizationsScope *raw = scope.get();
    connect(button, &QPushButton::clicked, raw, [raw] { raw->setChosenLanguage(u"ar"_s); });
    button->click();
    QCOMPARE(builds, 2);
    QCOMPARE(scope->languageCode(), u"ar"_s);
    QCOMPARE(catalogueLanguage(AppLocalizations::of(button)), u"ar"_s);
    QCOMPARE(QLocale().language(), QLocale::Arabic);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QTRY_VERIFY(oldContent.isNull());
    QCOMPARE(scope->content()->parentWidget(), static_cast<QWidget *>(scope.get()));

    // The same choice again changes nothing.
    scope->setChosenLanguage(u"ar"_s);
    QCOMPARE(builds, 2);

    // Back to the system's language: the stored value is gone and English returns.
    scope->setChosenLanguage(std::nullopt);
    QCOMPARE(builds, 3);
    QCOMPARE(scope->languageCode(), u"en"_s);
    QCOMPARE(QLocale().language(), QLocale::English);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(&AppLocalizations::current(), &scope->localizations());

    // A newer scope's catalogue is current while it lives, the one before
    // it again once it goes; a newer scope's stays current when an older
    // scope goes.
    auto newer = std::make_unique<AppLocalizationsScope>(std::optional(u"fr"_s), nullptr);
    {
        const AppLocalizationsScope newest(std::optional(u"ja"_s), nullptr);
        QCOMPARE(catalogueLanguage(AppLocalizations::current()), u"ja"_s);
    }
    QCOMPARE(catalogueLanguage(AppLocalizations::current()), u"fr"_s);
    scope.reset();
    QCOMPARE(catalogueLanguage(AppLocalizations::current()), u"fr"_s);
    newer.reset();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, AppLocalizations::current());
}

void TstL10nCatalogue::toolkitDialogsSpeakTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("translated");
    QTest::newRow("Japanese") << u"ja"_s << true;
    QTest::newRow("Arabic") << u"ar"_s << true;
    QTest::newRow("Chinese") << u"zh"_s << true;
    QTest::newRow("Portuguese") << u"pt"_s << true;
    // The system has no toolkit catalogue for Greek: its dialogs stay English.
    QTest::newRow("Greek") << u"el"_s << false;
    QTest::newRow("English") << u"en"_s << false;
}

// The file dialog a person picks an import or export file in is the
// toolkit's own; it speaks the interface language, and English again once
// the language goes back.
void TstL10nCatalogue::toolkitDialogsSpeakTheLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, translated);
    const auto fileNameLabel = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto *label = dialog.findChild<QLabel *>(u"fileNameLabel"_s);
        return label ? label->text() : QString();
    };
    // The type group of the dialog the application opens for any file (an
    // attachment, a contact file), read while it is open and then closed.
    const auto anyFileTypes = [] {
        QString shown;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&shown] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (const auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s))
                shown = types->currentText();
            dialog->reject();
        });
        reader.start(10);
        QtFileDialogs dialogs;
        QCoro::waitFor(openAnyFile(dialogs, nullptr));
        return shown;
    };
    const QString english = u"File &name:"_s;
    const QString everyFile = u"All Files (*)"_s;
    {
        AppLocalizationsScope scope(std::optional<QString>(language), nullptr);
        if (translated) {
            QVERIFY2(fileNameLabel() != english, qPrintable(fileNameLabel()));
            const QString types = anyFileTypes();
            QVERIFY2(!types.isEmpty() && types.compare(everyFile, Qt::CaseInsensitive) != 0,
                     qPrintable(types));
        } else {
            QCOMPARE(fileNameLabel(), english);
            QCOMPARE(anyFileTypes(), everyFile);
        }
        scope.setChosenLanguage(u"en"_s);
        QCOMPARE(fileNameLabel(), english);
    }
}

void TstL10nCatalogue::noCatalogueOutsideScope() {
    QWidget outside;
    QLabel child(&outside);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, AppLocalizations::of(&child));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, AppLocalizations::of(nullptr));
}

TVM_TEST_MAIN(TstL10nCatalogue)

} // namespace tst_l10n_catalogue
#include "tst_l10n_catalogue.moc"
