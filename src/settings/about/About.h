#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <vector>

class AppLocalizations;

// The application's name and version with the maker's web site, and the
// rows that open its documentation and legal pages.
class About : public QWidget {
    Q_OBJECT
public:
    struct Link {
        QString key;   // the row's control key
        QString title; // as shown
        QString path;  // under the web site's origin
    };

    explicit About(const AppLocalizations &texts, QWidget *parent = nullptr);

    // The documentation rows, then the legal rows, in their order on the page.
    static std::vector<Link> documentationLinks(const AppLocalizations &texts);
    static std::vector<Link> legalLinks(const AppLocalizations &texts);
    // The web site's origin with the path in place of its own.
    static QUrl siteUrl(const QString &path = QString());
};
