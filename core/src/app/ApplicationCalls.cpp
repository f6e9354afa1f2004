#include "app/ApplicationCalls.h"

#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallRegistry.h"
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

    // currentLogTail: the last lines of the current log file.
    calls.add(2, [](CallContext &ctx, WireWriter &out) {
        int lines = kDefaultTailLines;
        if (ctx.args().readBool())
            lines = int(std::min(ctx.args().readU64(), kMaxTailLines));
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
