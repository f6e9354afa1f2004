#pragma once

#include <QList>
#include <QWidget>

// The actions at the end of an app bar, only while an account is signed
// in: 8 apart on wide screens, touching with an 8-pixel end margin on
// small ones; no actions leave 16 pixels on small screens.
class AppBarActionsContainer : public QWidget {
    Q_OBJECT
public:
    AppBarActionsContainer(QList<QWidget *> actions, bool signedIn, bool small,
                           QWidget *parent = nullptr);
};
