/*
 * Saves the security report to a file the person picks. The dialog gives the path, the account
 * writes the file inside a guarded call, and a toast follows only when that call finished. Leaving
 * the dialog without a path ends the export before anything is written.
 */
#include "settings/security/SecurityReportExport.h"

#include "controls/AppBannerPresenter.h"
#include "controls/AppToastPresenter.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/FileDialogs.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QCoro/QCoroFuture>

namespace {
QCoro::Task<void> saveReport(QPointer<User> user, QString path, SecurityReportFormat format,
                             bool includeAll) {
    if (!user)
        throw TaskCancelled();
    QFuture<void> saving = user->account().saveSecurityReport(path, format, includeAll);
    co_await saving;
}
} // namespace

QString securityReportFileName(SecurityReportFormat format) {
    return format == SecurityReportFormat::csv ? QStringLiteral("security-report.csv")
                                               : QStringLiteral("security-report.json");
}

QCoro::Task<void> exportSecurityReport(QPointer<QWidget> context, QPointer<User> user,
                                       FileDialogs &dialogs, SecurityReportFormat format,
                                       bool includeAll) {
    if (!context || !user)
        co_return;
    const AppLocalizations &texts = AppContext::intlOf(context);
    const QString title = format == SecurityReportFormat::csv ? texts.downloadCsvTooltip()
                                                              : texts.downloadJsonTooltip();
    // Copied before the dialog opens, so the texts aren't read again after a wait.
    const QString saved = texts.reportSaved();
    const std::optional<QString> path =
        co_await dialogs.saveFile(context.data(), title, securityReportFileName(format));
    // From here on only the user matters: the save goes ahead even if the context widget has gone
    // in the meantime.
    if (!path || path->isEmpty() || !user)
        co_return;
    AppBannerPresenter banner;
    auto start = [user, file = *path, format, includeAll] {
        return saveReport(user, file, format, includeAll);
    };
    const std::optional<bool> done = co_await guardFfiCall(start, banner);
    // Tests whether there is a value, not the bool inside it; an empty result means the save
    // didn't finish.
    if (done)
        AppToastPresenter().showSuccessMessage(saved, context.data());
}
