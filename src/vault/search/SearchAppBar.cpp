/*
 * Puts the search field into an app bar and turns its changes into searches of the user's
 * documents. A non-empty text or a changed filter starts a detached coroutine, which takes a
 * ticket, queries the index and hands the rows back with that ticket; clearing the text resets the
 * results directly. Query, filters and results live in the user's search model, so a newly built
 * bar starts with the current text.
 */
#include "vault/search/SearchAppBar.h"

#include "controls/AppBannerPresenter.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/ScreenFactories.h"
#include "navigation/SecretRoute.h"
#include "vault/search/SearchQueryInput.h"

namespace {

SearchQueryInput *buildQueryRow(User &user, bool takesFocus) {
    QPointer<User> owner = &user;
    SearchQueryInput::Options options;
    options.autofocus = takesFocus;
    options.initialText = user.documents().search().search().query().text();
    options.onChanged = [owner](const QString &text) {
        if (!owner)
            return;
        if (text.isEmpty()) {
            // No search; a search still running is superseded.
            owner->documents().search().search().results().setResults(std::nullopt);
            return;
        }
        detached(SearchAppBar::search(owner, text), QStringLiteral("search the secrets"));
    };
    // This callback brings no text, so the query is read back from the search model.
    options.onFilterChanged = [owner] {
        if (!owner)
            return;
        detached(SearchAppBar::search(owner, owner->documents().search().search().query().text()),
                 QStringLiteral("search the secrets"));
    };
    auto *input = new SearchQueryInput(user, std::move(options));
    input->setObjectName(QStringLiteral("search:query-row"));
    return input;
}

} // namespace

SearchAppBar::SearchAppBar(User &user, QWidget *parent) : SearchAppBar(user, true, parent) {}

SearchAppBar::SearchAppBar(User &user, bool takesFocus, QWidget *parent)
    : SearchAppBar(buildQueryRow(user, takesFocus), parent) {}

// The constructors delegate in a chain so that the query row exists before the base class is
// initialised: the same pointer is passed to StandardAppBar and kept in _input.
SearchAppBar::SearchAppBar(SearchQueryInput *input, QWidget *parent)
    : StandardAppBar(input, std::nullopt, false, {}, parent), _input(input) {
    setObjectName(QStringLiteral("search:app-bar"));
}

void SearchAppBar::registerOn(ScreenFactories &factories) {
    factories.registerContent(QStringLiteral("SearchAppBar"),
                              [](const ScreenContext &context, QWidget *parent) -> QWidget * {
                                  User *user = AppContext::user();
                                  if (!user) {
                                      auto *none = new QWidget(parent);
                                      none->setObjectName(QStringLiteral("search:app-bar"));
                                      return none;
                                  }
                                  // Over the results beside an open or new
                                  // secret, the secret keeps the focus.
                                  const QString location = context.state.location();
                                  const bool besideSecret = SecretRoute::viewsSecret(location) ||
                                                            SecretRoute::createsSecret(location);
                                  return new SearchAppBar(*user, !besideSecret, parent);
                              });
}

// Nobody awaits this directly, so it holds its own copy of the text and a guarded user pointer.
QCoro::Task<void> SearchAppBar::search(QPointer<User> user, QString text) {
    if (!user)
        co_return;
    SearchResults &results = user->documents().search().search().results();
    // Ticket and filters are read before the await, so they describe the moment the search began.
    // If "ab" is searched and then "abc", a late answer for "ab" still carries the older ticket.
    const uint64_t ticket = results.startSearch();
    const QueryFilter filter = results.filters();
    // Lives in the coroutine's frame, so it stays valid for the guarded call throughout the await.
    AppBannerPresenter banner;
    auto start = [user, text, filter] {
        return user->documents().querySearchIndex(*user, text, filter);
    };
    std::optional<SearchResults::Rows> rows = co_await guardFfiCall(start, banner);
    // The account may have signed out meanwhile; an answer overtaken by a
    // newer search (or by clearing the text) is dropped.
    if (!user || !rows)
        co_return;
    // The results are reached through the user again, now that it is known to be alive, instead of
    // through the reference taken before the await.
    user->documents().search().search().results().applySearch(ticket, std::move(*rows));
}
