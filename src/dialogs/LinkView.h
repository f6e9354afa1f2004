#pragma once

#include <QWidget>

// What a desktop joining the account needs: the note that the link is to
// be entered on the other device and kept private, and the server box whose
// tap copies the pairing link.
class LinkView : public QWidget {
    Q_OBJECT
public:
    LinkView(const QString &serverUrl, const QString &pairingUrl, QWidget *parent = nullptr);
};
