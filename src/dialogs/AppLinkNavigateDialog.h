#pragma once

#include <QUrl>
#include <QWidget>

// Asks before following an app link that signs the person out; closes with
// true when confirmed.
class AppLinkNavigateDialog : public QWidget {
    Q_OBJECT
public:
    explicit AppLinkNavigateDialog(const QUrl &link, QWidget *parent = nullptr);
};
