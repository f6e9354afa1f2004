#pragma once

#include <QWidget>

// The page of a location that no route matches: the error page titled
// "Page Not Found" with the location and a button that goes home ("/"),
// inside the guards of the account's pages while one is signed in.
class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    NotFoundPage(const QString &location, QWidget *parent = nullptr);

    // The location as shown: control characters escaped and a very long
    // text cut, so that an odd link cannot disturb the page.
    static QString shownLocation(const QString &location);
};
