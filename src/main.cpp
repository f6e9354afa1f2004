#include "model/AppRestart.h"
#include "model/GuardedApplication.h"
#include "platform/CoreDumps.h"
#include "root/ApplicationStart.h"

int main(int argc, char *argv[]) {
    CoreDumps::disable();
    GuardedApplication app(argc, argv);
    ApplicationStart::nameApplication();
    if (ApplicationStart::handOverLink(app.arguments()))
        return 0;
    int code = 0;
    {
        ApplicationStart start;
        start.begin(app.arguments());
        code = app.exec();
    }
    // Only now, with the link name and the accounts let go, may a new
    // instance start.
    if (!AppRestart::instance().launchIfRequested())
        return 1;
    return code;
}
