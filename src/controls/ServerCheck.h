#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SyncStatus.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <exception>
#include <functional>

class QStackedLayout;
class User;

// One server's row of the availability check: it asks the server once, shows
// a spinner meanwhile and the answer's mark afterwards, and reports the answer.
// A server that cannot be asked (no signed-in user, a failed call) is an error
// answer, never a failure of the row.
class ServerCheck : public QWidget {
    Q_OBJECT
public:
    ServerCheck(const Origin &origin, std::function<void(const SyncStatus &)> onSuccess,
                std::function<void(std::exception_ptr)> onError, QWidget *parent = nullptr);

    const Origin &origin() const { return _origin; }
    bool isPending() const { return _pending; }
    // Asks with the user's account handle; once only.
    void checkServer(User *user);

private:
    QCoro::Task<void> ask(User *user);
    void finish(std::exception_ptr error, const SyncStatus *status);

    Origin _origin;
    std::function<void(const SyncStatus &)> _onSuccess;
    std::function<void(std::exception_ptr)> _onError;
    QStackedLayout *_stack;
    bool _asked = false;
    bool _pending = true;
};
