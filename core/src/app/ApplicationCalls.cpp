#include "app/ApplicationCalls.h"

#include "account/AccountCalls.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallRegistry.h"
#include "ffi/api/types/AppLogStatus.h"
#include "ffi/api/types/Startup.h"
#include "ffi/codec/ValueCodec.h"
#include "handles/HandleWire.h"
#include "runtime/CoreRuntime.h"

#include <QMimeDatabase>

#include <sodium.h>

namespace tvmcore {
namespace {

const QString kTarget = QStringLiteral("core::application");
// Lines that the application itself writes through calls 9 and 11.
const QString kAppTarget = QStringLiteral("app");
constexpr int kDefaultTailLines = 200;
constexpr uint64_t kMaxTailLines = 100000;

} // namespace

void registerApplicationCalls(CallRegistry &calls) {
    // newApplication: the application object on the documents folder.
    calls.add(5, [](CallContext &ctx, WireWriter &out) {
        const QString documents = ctx.args().readText();
        std::shared_ptr<CoreApplication> application = CoreApplication::open(documents);
        CoreRuntime &runtime = ctx.runtime();
        if (!runtime.log().open(application->logDirectory()))
            runtime.log().write(LogLevel::Warn, kTarget,
                                QStringLiteral("log folder could not be opened"));
        runtime.setApplication(application);
        runtime.log().write(LogLevel::Info, kTarget, QStringLiteral("application opened"));
        writeNewHandle(runtime.handles(), out, std::move(application));
    });

    // initApp: readies the crypto library; the log already takes lines.
    calls.add(6, [](CallContext &ctx, WireWriter &) {
        if (sodium_init() < 0)
            throw CallFailure(QStringLiteral("The crypto library could not start."));
        ctx.runtime().log().write(
            LogLevel::Info, kTarget, QStringLiteral("core library initialised"),
            {{QStringLiteral("sodium"), QString::fromLatin1(sodium_version_string())}});
    });

    // bootup: keeps the device description and answers the accounts found.
    calls.add(1, [](CallContext &ctx, WireWriter &out) {
        const QString deviceDescription = ctx.args().readText();
        // A third value follows; the application always sends it absent and
        // nothing here reads it.
        ctx.args().readBool();
        auto &application = ctx.receiver<CoreApplication>();
        application.setDeviceDescription(deviceDescription);
        const Startup startup{.accounts = accountsOnThisDevice(ctx.runtime(), application)};
        ctx.runtime().log().write(LogLevel::Info, kTarget, QStringLiteral("booted"),
                                  {{QStringLiteral("accounts"), qint64(startup.accounts.size())}});
        tvm::wire::write(out, startup);
    });

    // currentLogTail: the last lines of the current log file.
    calls.add(2, [](CallContext &ctx, WireWriter &out) {
        int lines = kDefaultTailLines;
        if (const auto count = tvm::wire::read<std::optional<PlatformSize>>(ctx.args()))
            lines = int(std::min(count->value, kMaxTailLines));
        const QStringList tail = ctx.runtime().log().tail(lines);
        tvm::wire::write(out, std::vector<QString>(tail.begin(), tail.end()));
    });

    // deleteLogs: every log file goes; the log goes on in a fresh file.
    calls.add(3, [](CallContext &ctx, WireWriter &) {
        AppLog &log = ctx.runtime().log();
        if (!log.removeFiles())
            throw CallFailure(QStringLiteral("The log files could not be deleted."));
        log.write(LogLevel::Info, kTarget, QStringLiteral("log files deleted"));
    });

    // logStatus: the current file, the number and size of all of them.
    calls.add(4, [](CallContext &ctx, WireWriter &out) {
        const AppLog::Status status = ctx.runtime().log().status();
        if (status.currentFile.isEmpty())
            throw CallFailure(QStringLiteral("The application log is not open."));
        tvm::wire::write(
            out, AppLogStatus{
                     .logFile = status.currentFile,
                     .secondNumber = uint64_t(status.currentSize),
                     .logFiles = std::vector<QString>(status.files.begin(), status.files.end()),
                     .totalSize = uint64_t(status.totalSize),
                 });
    });

    calls.add(9, [](CallContext &ctx, WireWriter &) {
        ctx.runtime().log().write(LogLevel::Info, kAppTarget, ctx.args().readText());
    });
    calls.add(11, [](CallContext &ctx, WireWriter &) {
        ctx.runtime().log().write(LogLevel::Warn, kAppTarget, ctx.args().readText());
    });

    // guessMime: by the file's content where it can be read, else its name.
    calls.add(17, [](CallContext &ctx, WireWriter &out) {
        const QString path = ctx.args().readText();
        if (path.isEmpty())
            throw CallFailure(QStringLiteral("No file was given to guess its type."));
        out.writeText(QMimeDatabase().mimeTypeForFile(path).name());
    });
}

} // namespace tvmcore
