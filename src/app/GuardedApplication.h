#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The application object whose event delivery catches what an event handler
// throws: once a hook is installed the failure goes to it and the event
// counts as not handled; before that it is passed on as Qt would.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    using ErrorHook = std::function<void(std::exception_ptr)>;

    GuardedApplication(int &argc, char **argv);

    void setErrorHook(ErrorHook hook) { _hook = std::move(hook); }
    bool hasErrorHook() const { return bool(_hook); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    ErrorHook _hook;
};
