#pragma once

#include <QString>
#include <QUrl>

// Opens the addresses that the link cells show. Only web pages, mail, calls
// and the map search are handed to the platform: a stored "file:" or
// "javascript:" address stays text and a tap on it does nothing.
class LinkLauncher {
public:
    // The public web map whose search page shows a "geo:" position; a build setting.
    static QString mapHost();

    // Whether `address` parses as a URI of a scheme we hand on.
    static bool canLaunch(const QString &address);
    // Hands the address to the platform's URL launching; false when refused
    // or when the platform could start nothing for it (no browser, no mail
    // or phone program).
    static bool launch(const QString &address);
    // As launch, for a link the person pressed: an address we hand on that
    // nothing could open is said in an error toast, never dropped silently.
    static void open(const QString &address);

    // "geo:" positions (written with or without "//") become the map's
    // search page; any other text is returned unchanged.
    static QString geoOpenStreetMapTransformer(const QString &value);
};
