#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QStackedLayout;
class User;

// One secret as it was at the detached view's commit, read-only.
class DetachedSecretView : public QWidget {
    Q_OBJECT
public:
    DetachedSecretView(User &user, Summary folder, QUuid secretId, QString location,
                       QWidget *parent = nullptr);

signals:
    // The read has been answered (shown or failed).
    void loaded();

private:
    static QCoro::Task<void> load(QPointer<DetachedSecretView> self);

    QPointer<User> _user;
    Summary _folder;
    QUuid _secretId;
    QString _location;
    QStackedLayout *_stack;
};
