#pragma once

#include <QCommandLineOption>
#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class Shot;

// One thing to take a picture of: its name for --page, a line for --list,
// the options only it understands, and how it is taken. A page's take()
// ends the process once the picture is saved (Shot::finish).
struct Page {
    const char *name;
    const char *about;
    QList<QCommandLineOption> options;
    std::function<QCoro::Task<void>(Shot &)> take;
};

// Every page, in the order --list shows them.
const QList<Page> &pages();
