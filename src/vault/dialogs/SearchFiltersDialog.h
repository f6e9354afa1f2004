#pragma once

#include "ffi/api/types/QueryFilter.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;
class SearchFiltersView;
class User;

// The search filter sheet: Reset and Close above the scrolled filter
// sections. Every tap on a chip makes a new filter (the tapped group's list
// new, the other two kept) and reports it through onChange at once. Reset
// reports the empty filter once and closes with it; Close closes with the
// current filter and reports nothing more. A tap above the sheet, Escape or
// a downward drag of the sheet closes it without a result.
// Control keys: "search:filter-reset", "search:filter-close", "page-scroll".
class SearchFiltersDialog : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(const QueryFilter &)>;

    SearchFiltersDialog(const User &user, QueryFilter filter, OnChange onChange,
                        QWidget *parent = nullptr);

    const QueryFilter &filter() const { return _filter; }
    SearchFiltersView *view() const { return _view; }

    // How far the sheet must be dragged down to close.
    static constexpr int dismissDrag = 64;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void change(QueryFilter filter);
    void reset();
    void fitWindow();

    QueryFilter _filter;
    OnChange _onChange;
    SearchFiltersView *_view;
    QScrollArea *_scroll;
    QPointer<QWidget> _watched;
    std::optional<int> _pressY;
};

// Shows the filter sheet over the window (inside the user guard: nothing
// while signed out) and answers the filter it closed with, or none when
// it was dismissed. Unlike the other dialogs it leaves the banner and any
// menu in place.
QCoro::Task<std::optional<QueryFilter>>
openSearchFiltersDialog(QueryFilter filter, SearchFiltersDialog::OnChange onChange);
