#include "model/GuardedApplication.h"
#include "platform/CoreDumps.h"
#include "root/ApplicationStart.h"

int main(int argc, char *argv[]) {
    CoreDumps::disable();
    GuardedApplication app(argc, argv);
    ApplicationStart::nameApplication();
    if (ApplicationStart::handOverLink(app.arguments()))
        return 0;
    ApplicationStart start;
    start.begin(app.arguments());
    return app.exec();
}
