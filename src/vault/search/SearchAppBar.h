#pragma once

#include "controls/StandardAppBar.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class ScreenFactories;
class SearchQueryInput;
class User;

// The search page's bar: the standard app bar, without actions or back
// button, whose title is the query row. It holds no results: each change
// of the text runs a full-text search with the results' filter and makes
// its answer the user's search results, and emptying the text clears them
// without a search. A filter change searches with the query's text, even
// an empty one. Searches may overlap; each takes a ticket of the results,
// so only the newest one's answer is applied. A failed search shows in the
// error banner and the results stay as they were.
class SearchAppBar : public StandardAppBar {
    Q_OBJECT
public:
    explicit SearchAppBar(User &user, QWidget *parent = nullptr);
    // takesFocus: whether the query field takes the focus when it first shows.
    SearchAppBar(User &user, bool takesFocus, QWidget *parent);

    // Registers the bar as the "SearchAppBar" content of the search route.
    static void registerOn(ScreenFactories &factories);

    SearchQueryInput *queryInput() const { return _input; }

    // One search with the text and the results' current filter.
    static QCoro::Task<void> search(QPointer<User> user, QString text);

private:
    SearchAppBar(SearchQueryInput *input, QWidget *parent);

    SearchQueryInput *_input;
};
