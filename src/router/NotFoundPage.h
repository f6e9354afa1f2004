#pragma once

#include <QWidget>

// The page of a location that no route matches: a title, the location and
// a button that goes home ("/").
class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    NotFoundPage(const QString &location, QWidget *parent = nullptr);

    // The location as shown: control characters escaped and a very long
    // text cut, so that an odd link cannot disturb the page.
    static QString shownLocation(const QString &location);
};
