// tvm_device <documents folder> [device description JSON]: one device of an
// account on the real core library, driven through standard input
// (DeviceProgram.h). Tests start it with QProcess, as a second device or to
// kill it at any moment.

#include "DeviceProgram.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fputs("usage: tvm_device <documents folder> [device description JSON]\n", stderr);
        return 2;
    }
    DeviceProgram program(args[1], args.size() > 2 ? args[2] : QStringLiteral("{}"));
    QTimer::singleShot(0, &program, [&program] { program.run(); });
    return app.exec();
}
