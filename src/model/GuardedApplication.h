#pragma once

#include "model/errors/ErrorHookHost.h"

#include <QApplication>

// The application object whose event delivery catches what an event handler
// throws: once a hook is installed the failure goes to it and the event
// counts as not handled; before that it is passed on as Qt would.
class GuardedApplication : public QApplication, public ErrorHookHost {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);

    void setErrorHook(ErrorHook hook) override { _hook = std::move(hook); }
    bool hasErrorHook() const override { return bool(_hook); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    ErrorHook _hook;
};
