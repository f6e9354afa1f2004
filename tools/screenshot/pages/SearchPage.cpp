// The search page of a new account holding a few secrets, with a query
// typed and, with --filters, the filter sheet open with a type chosen.
#include "SearchPage.h"

#include "Shot.h"

#include "controls/AppIconButton.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"
#include "vault/search/SearchAppBar.h"
#include "vault/search/SearchFilterButton.h"
#include "vault/search/SearchQueryInput.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds an unsaved secret for the search list. Only account and note get a body that fits their
// kind: any other kind would keep its own value in meta but carry a note body, so a new kind needs
// its own branch here.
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

// Looks through the whole widget tree, since the window can hold more than one search bar, and
// takes the first that is visible together with its parents. Gives null when none is on show.
SearchAppBar *shownBar(QWidget *window) {
    for (SearchAppBar *bar : window->findChildren<SearchAppBar *>())
        if (bar->isVisible())
            return bar;
    return nullptr;
}

QCoro::Task<void> takeSearch(Shot &shot) {
    TolvenMarrisca *window = co_await shot.startApplication();
    User *user = co_await Shot::signUp(QStringLiteral("Ada"));
    const Summary work = co_await user->createFolder(QStringLiteral("Work"));
    Q_UNUSED(work)
    std::vector<NewSecret> secrets{
        secretOf(QStringLiteral("Bank of Example"), SecretType::account,
                 {QStringLiteral("finance"), QStringLiteral("home")}),
        secretOf(QStringLiteral("Bank statement notes"), SecretType::note,
                 {QStringLiteral("finance")}),
        secretOf(QStringLiteral("Example mail"), SecretType::account, {QStringLiteral("work")}),
        secretOf(QStringLiteral("Banking app recovery codes"), SecretType::note, {})};
    // The secrets go into the account's default folder, not into Work, which stays empty. The call
    // is awaited, so they exist before the search page is opened.
    const std::optional<QUuid> created =
        co_await createSecret(*user, QStringLiteral("/all-secrets"),
                              user->folders().findDefaultSummary(), std::move(secrets), false);
    Q_UNUSED(created)
    co_await user->loadDocumentCount();
    shot.applyGivenTheme();
    window->resize(shot.width(), shot.height(800));
    AppContext::go(QStringLiteral("/search"));
    co_await Shot::settle();
    // The bar is looked up only after the wait that follows the navigation. If none is visible,
    // typing and filtering are skipped and the picture is still taken.
    if (SearchAppBar *bar = shownBar(window)) {
        QLineEdit *field = bar->queryInput()->field();
        field->setFocus();
        // Ignoring case, "bank" occurs in three of the four labels, all but "Example mail"; of
        // those three, two are notes. setText() emits textChanged but not textEdited, so a
        // listener on the latter would not notice this query.
        field->setText(QStringLiteral("bank"));
        co_await Shot::settle();
        if (shot.isSet(QStringLiteral("filters"))) {
            bar->findChild<SearchFilterButton *>()->button()->click();
            co_await Shot::settle();
            // The window can hold several routes, so each one is searched for the chip by its
            // object name, and a route without it is passed over.
            for (DialogRoute *route : window->findChildren<DialogRoute *>())
                if (auto *chip =
                        route->findChild<QPushButton *>(QStringLiteral("search:filter-type:note")))
                    chip->click();
        }
    }
    co_await Shot::settle(500);
    shot.finish(window);
}

} // namespace

// The "filters" key must stay the same as the one takeSearch asks isSet() for.
Page searchPage() {
    return {"search",
            "the search page with a query typed over a new account's secrets",
            {{QStringLiteral("filters"), QStringLiteral("open the filter sheet, a type chosen")}},
            takeSearch};
}
