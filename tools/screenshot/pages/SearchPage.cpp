// The search page of a new account holding a few secrets, with a query
// typed and, when asked, the filter sheet open with a type chosen:
//     search_gallery --out x.png [--width 767] [--theme dark]
//                    [--language ar] [--filters]
// It runs the real start-up in the documents folder the environment gives
// (the script beside it points HOME at a fresh one).
#include "model/GuardedApplication.h"
#include "controls/AppIconButton.h"
#include "navigation/DialogRoute.h"
#include "icons/AppTheme.h"
#include "model/AppModel.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/user/User.h"
#include "root/ApplicationStart.h"
#include "root/TolvenMarrisca.h"
#include "navigation/AppContext.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"
#include "vault/search/SearchAppBar.h"
#include "vault/search/SearchFilterButton.h"
#include "vault/search/SearchQueryInput.h"

#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

struct Options {
    QString out;
    int width = 1200;
    QString theme;
    QString language;
    bool filters = false;
};

QCoro::Task<void> settle(int milliseconds = 300) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

NewSecret secretOf(const QString &label, SecretType kind, std::vector<QString> tags) {
    NewSecret made;
    made.meta.kind = kind;
    made.meta.label = label;
    made.meta.tags = std::move(tags);
    made.meta.lastUpdated = QStringLiteral("2026-03-01T09:30:00.000Z");
    if (kind == SecretType::account)
        made.secret = Secret(Secret_Account{QStringLiteral("ada.lovelace"),
                                            QStringLiteral("pw"),
                                            QStringLiteral("https://example.com"),
                                            {}});
    else
        made.secret = Secret(Secret_Note{QStringLiteral("text"), {}});
    return made;
}

SearchAppBar *shownBar(QWidget *window) {
    for (SearchAppBar *bar : window->findChildren<SearchAppBar *>())
        if (bar->isVisible())
            return bar;
    return nullptr;
}

QCoro::Task<void> shoot(ApplicationStart *start, Options options) {
    co_await settle();
    TolvenMarrisca *window = start->window();
    AppModel &model = AppContext::model();
    if (!options.language.isEmpty())
        model.globalPreferences().language().setLanguagePreference(options.language);
    const SignInResponse response = co_await model.signUp(
        QStringLiteral("Ada"), QStringLiteral("correct horse battery staple"), false);
    Q_UNUSED(response)
    User *user = AppContext::user();
    const Summary work = co_await user->createFolder(QStringLiteral("Work"));
    Q_UNUSED(work)
    std::vector<NewSecret> secrets{
        secretOf(QStringLiteral("Bank of Example"), SecretType::account,
                 {QStringLiteral("finance"), QStringLiteral("home")}),
        secretOf(QStringLiteral("Bank statement notes"), SecretType::note,
                 {QStringLiteral("finance")}),
        secretOf(QStringLiteral("Example mail"), SecretType::account, {QStringLiteral("work")}),
        secretOf(QStringLiteral("Banking app recovery codes"), SecretType::note, {})};
    const std::optional<QUuid> created =
        co_await createSecret(*user, QStringLiteral("/all-secrets"),
                              user->folders().findDefaultSummary(), std::move(secrets), false);
    Q_UNUSED(created)
    co_await user->loadDocumentCount();
    if (!options.theme.isEmpty())
        AppTheme::apply(options.theme, options.theme == QStringLiteral("dark"));
    window->resize(options.width, 800);
    AppContext::go(QStringLiteral("/search"));
    co_await settle();
    if (SearchAppBar *bar = shownBar(window)) {
        QLineEdit *field = bar->queryInput()->field();
        field->setFocus();
        field->setText(QStringLiteral("bank"));
        co_await settle();
        if (options.filters) {
            bar->findChild<SearchFilterButton *>()->button()->click();
            co_await settle();
            for (DialogRoute *route : window->findChildren<DialogRoute *>())
                if (auto *chip =
                        route->findChild<QPushButton *>(QStringLiteral("search:filter-type:note")))
                    chip->click();
        }
    }
    co_await settle(500);
    const bool saved = window->grab().save(options.out);
    std::fprintf(stderr, "%s %s at %s\n", saved ? "saved" : "could not save",
                 qPrintable(options.out), qPrintable(AppContext::location()));
    // The picture is all this run is for.
    std::fflush(stderr);
    std::_Exit(saved ? 0 : 1);
}

} // namespace

int main(int argc, char *argv[]) {
    GuardedApplication app(argc, argv);
    ApplicationStart::nameApplication();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file"),
                                 QStringLiteral("file"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("window width"),
                                   QStringLiteral("pixels"), QStringLiteral("1200"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("default, light, dark"),
                                   QStringLiteral("id"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("language code"),
                                      QStringLiteral("code"));
    const QCommandLineOption filters(QStringLiteral("filters"), QStringLiteral("open the sheet"));
    parser.addOptions({out, width, theme, language, filters});
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    const Options options{parser.value(out), parser.value(width).toInt(), parser.value(theme),
                          parser.value(language), parser.isSet(filters)};
    ApplicationStart start;
    QObject::connect(&start, &ApplicationStart::shown, &start,
                     [&start, options] { shoot(&start, options); });
    start.begin({});
    return app.exec();
}
