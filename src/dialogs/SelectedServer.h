#pragma once

#include "ffi/api/types/Origin.h"

#include <QFrame>

// A server shown as one tappable box: the label "Server", the server's URL
// on one line, and a copy icon. A tap, or Space or Enter while it has the
// focus, copies the text to copy (a pairing
// link: a credential, so it is copied concealed and cleared after the
// account's clipboard time-out), never the URL shown.
class SelectedServer : public QFrame {
    Q_OBJECT
public:
    SelectedServer(Origin server, QString textToCopy, QWidget *parent = nullptr);

    const Origin &server() const { return _server; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void copy();

    Origin _server;
    QString _textToCopy;
    bool _pressed = false;
};
