#include "app/ApplicationCalls.h"

#include "account/AccountCalls.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "app/KnownAnswers.h"
#include "backup/BackupImport.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "runtime/CoreRuntime.h"

#include <QMimeDatabase>

#include <sodium.h>

namespace tvmcore {
namespace {

using tvm::calls::Call;

const QString kApplicationTarget = QStringLiteral("core::application");
// Lines that the application itself writes through calls 9 and 11.
const QString kAppTarget = QStringLiteral("app");
constexpr int kDefaultTailLines = 200;
constexpr uint64_t kMaxTailLines = 100000;

} // namespace

void registerApplicationCalls(CallRegistry &calls) {
    // newApplication: the application object on its data folder.
    calls.add<CallId::apiApplicationApplicationNew>([](CallContext &ctx, WireWriter &out) {
        const auto [documents] = decodeCallArgs<Call<5>>(ctx);
        std::shared_ptr<CoreApplication> application = CoreApplication::open(documents);
        CoreRuntime &runtime = ctx.runtime();
        if (!runtime.log().open(application->logDirectory()))
            runtime.log().write(LogLevel::Warn, kApplicationTarget,
                                QStringLiteral("log folder could not be opened"));
        runtime.setApplication(application);
        runtime.log().write(LogLevel::Info, kApplicationTarget, QStringLiteral("application opened"));
        encodeCallResult<Call<5>>(ctx, out, application);
    });

    // initApp: readies the crypto library; the log already takes lines.
    calls.add<CallId::apiApplicationInitApp>([](CallContext &ctx, WireWriter &) {
        if (sodium_init() < 0)
            throw CallFailure(QStringLiteral("The crypto library could not start."));
        if (const QString &failed = KnownAnswers::cachedFailure(); !failed.isEmpty()) {
            ctx.runtime().log().write(LogLevel::Error, kApplicationTarget,
                                      QStringLiteral("known-answer check failed"),
                                      {{QStringLiteral("check"), failed}});
            throw CallFailure(QStringLiteral(
                "The encryption on this device does not give the results this application was "
                "built with, so it cannot open accounts safely. Please reinstall the "
                "application."));
        }
        ctx.runtime().log().write(
            LogLevel::Info, kApplicationTarget, QStringLiteral("core library initialised"),
            {{QStringLiteral("sodium"), QString::fromLatin1(sodium_version_string())}});
    });

    // bootup: keeps the device description and answers the accounts found.
    calls.add<CallId::apiApplicationApplicationBootup>([](CallContext &ctx, WireWriter &out) {
        // The third value is always sent absent and nothing here needs it.
        const auto [application, deviceDescription, reserved] = decodeCallArgs<Call<1>>(ctx);
        application->setDeviceDescription(deviceDescription);
        // What an account import cut short is finished or undone first.
        BackupImport(application->root()).recover();
        const Startup startup{.accounts = accountsOnThisDevice(ctx.runtime(), *application)};
        ctx.runtime().log().write(LogLevel::Info, kApplicationTarget, QStringLiteral("booted"),
                                  {{QStringLiteral("accounts"), qint64(startup.accounts.size())}});
        encodeCallResult<Call<1>>(ctx, out, startup);
    });

    // currentLogTail: the last lines of the current log file.
    calls.add<CallId::apiApplicationApplicationCurrentLogTail>([](CallContext &ctx,
                                                                  WireWriter &out) {
        const auto [application, count] = decodeCallArgs<Call<2>>(ctx);
        const int lines = count ? int(std::min(count->value, kMaxTailLines)) : kDefaultTailLines;
        const QStringList tail = ctx.runtime().log().tail(lines);
        encodeCallResult<Call<2>>(ctx, out, std::vector<QString>(tail.begin(), tail.end()));
    });

    // deleteLogs: every log file goes; the log goes on in a fresh file.
    calls.add<CallId::apiApplicationApplicationDeleteLogs>([](CallContext &ctx, WireWriter &) {
        AppLog &log = ctx.runtime().log();
        if (!log.removeFiles())
            throw CallFailure(QStringLiteral("The log files could not be deleted."));
        log.write(LogLevel::Info, kApplicationTarget, QStringLiteral("log files deleted"));
    });

    // logStatus: the current file, the number and size of all of them.
    calls.add<CallId::apiApplicationApplicationLogStatus>([](CallContext &ctx, WireWriter &out) {
        const AppLog::Status status = ctx.runtime().log().status();
        if (status.currentFile.isEmpty())
            throw CallFailure(QStringLiteral("The application log is not open."));
        encodeCallResult<Call<4>>(
            ctx, out,
            AppLogStatus{
                .logFile = status.currentFile,
                .secondNumber = uint64_t(status.currentSize),
                .logFiles = std::vector<QString>(status.files.begin(), status.files.end()),
                .totalSize = uint64_t(status.totalSize),
            });
    });

    calls.add<CallId::apiApplicationLogInfo>([](CallContext &ctx, WireWriter &) {
        const auto [message] = decodeCallArgs<Call<9>>(ctx);
        ctx.runtime().log().write(LogLevel::Info, kAppTarget, message);
    });
    calls.add<CallId::apiApplicationLogWarn>([](CallContext &ctx, WireWriter &) {
        const auto [message] = decodeCallArgs<Call<11>>(ctx);
        ctx.runtime().log().write(LogLevel::Warn, kAppTarget, message);
    });

    // guessMime: by the file's content where it can be read, else its name.
    calls.add<CallId::apiMimeGuessMime>([](CallContext &ctx, WireWriter &out) {
        const auto [path] = decodeCallArgs<Call<17>>(ctx);
        if (path.isEmpty())
            throw CallFailure(QStringLiteral("No file was given to guess its type."));
        encodeCallResult<Call<17>>(ctx, out, QMimeDatabase().mimeTypeForFile(path).name());
    });
}

} // namespace tvmcore
