#pragma once

#include "ffi/api/types/EventLogData.h"
#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class DetachedViewLoader;
class User;

// A folder as it was at one event, read-only, filling the window.
class TimeTravelDialog : public QWidget {
    Q_OBJECT
public:
    TimeTravelDialog(User &user, Summary folder, EventLogData event, QString location,
                     QWidget *parent = nullptr);

    DetachedViewLoader *loader() const { return _loader; }

private:
    DetachedViewLoader *_loader;
};

// Shows the dialog on the main navigator ("time-travel"), inside the user
// guard; answers when it closes.
QCoro::Task<void> openTimeTravelDialog(Summary folder, EventLogData event, QString location);
