#pragma once

#include "ffi/api/types/EventLogData.h"
#include "ffi/api/types/Summary.h"
#include "model/user/ResultSet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class AccountUser;
class QStackedLayout;
class User;

// Opens the folder's detached view at the event's commit once, shows its
// secrets, and closes the view exactly once when it goes. Redraws reuse the
// answer; a close after the account has gone is left out (the core library
// drops its views at sign-out).
class DetachedViewLoader : public QWidget {
    Q_OBJECT
public:
    DetachedViewLoader(User &user, Summary folder, EventLogData event, QString location,
                       QWidget *parent = nullptr);
    ~DetachedViewLoader() override;

    bool isOpen() const { return _open; }

signals:
    // The view has been answered (listed or failed).
    void loaded();

private:
    static QCoro::Task<void> load(QPointer<DetachedViewLoader> self);
    void close();

    QPointer<User> _user;
    Summary _folder;
    EventLogData _event;
    QString _location;
    QStackedLayout *_stack;
    bool _requested = false;
    bool _open = false;
};
