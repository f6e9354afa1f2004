#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class AppLinkHost;

// What the window does when it is asked to close. The first close while an
// account is signed in is refused: the account is signed out first (the
// model bounds that call, so it cannot hang the exit) and the application
// then quits. A close while signed out, or a second close while that
// sign-out runs, quits at once.
class WindowCloseHandler : public QObject {
    Q_OBJECT
public:
    using Quit = std::function<void()>;

    explicit WindowCloseHandler(AppLinkHost &model, Quit quit = defaultQuit,
                                QObject *parent = nullptr);

    // Answers whether the window may close now.
    bool requestClose();

    bool exitStarted() const { return _exitStarted; }

    static void defaultQuit();

private:
    QCoro::Task<void> signOutThenQuit();

    AppLinkHost &_model;
    Quit _quit;
    bool _exitStarted = false;
};
