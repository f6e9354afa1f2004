#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the addresses the desktop is asked to open, in place of the desktop
// (`QDesktopServices::setUrlHandler(scheme, &catcher, "open")`).
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};
