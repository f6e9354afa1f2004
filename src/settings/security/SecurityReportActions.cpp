/*
 * Runs the actions of a report row: the verification gate, then the reading of the secret, then
 * the rotation or the edit dialog, and last a new test of the row. The loader and the user can
 * disappear during a wait, so both are held as QPointer and checked again before they are used.
 */
#include "settings/security/SecurityReportActions.h"

#include "controls/AppBannerPresenter.h"
#include "ffi/api/user/AccountUser.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "secret_actions/PasswordRotation.h"
#include "secret_actions/SecretGate.h"
#include "settings/security/SecurityReportLoader.h"
#include "vault/dialogs/EditSecretDialog.h"

#include <QCoro/QCoroFuture>

namespace {
// A user who is gone when the read starts ends the task with TaskCancelled, as there is no account
// left to read from.
QCoro::Task<SecretData> readReportSecret(QPointer<User> user, Summary folder, QUuid secretId) {
    if (!user)
        throw TaskCancelled();
    QFuture<SecretData> reading = user->account().readSecret(folder, secretId);
    SecretData secret = co_await reading;
    co_return secret;
}

QCoro::Task<SecReportRow> testRowAgain(QPointer<User> user, SecReportRow row) {
    if (!user)
        throw TaskCancelled();
    QFuture<SecReportRow> testing = user->account().invalidateSecurityReportRow(
        row.document.folderId, row.document.secretId, row.fieldId);
    SecReportRow tested = co_await testing;
    co_return tested;
}
} // namespace

QCoro::Task<void> recheckReportRow(QPointer<SecurityReportLoader> loader, QPointer<User> user,
                                   SecReportRow row) {
    if (!loader || !user)
        co_return;
    AppBannerPresenter banner;
    // The lambda isn't a coroutine itself: it passes copies of its captures to one, whose frame
    // then owns them across the wait.
    auto start = [user, row] { return testRowAgain(user, row); };
    const std::optional<SecReportRow> tested = co_await guardFfiCall(start, banner);
    if (!loader || !tested)
        co_return;
    loader->invalidateRow(*tested);
}

QCoro::Task<void> runReportAction(QPointer<SecurityReportLoader> loader, QPointer<User> user,
                                  ReportAction action, SecReportRow row, Summary folder) {
    if (!loader || !user)
        co_return;
    // The gate comes before the read, so a refusal ends the action with no secret loaded.
    const bool passed = co_await passVerificationGate(loader.data(), user, row.document);
    if (!passed || !loader || !user)
        co_return;
    AppBannerPresenter banner;
    auto start = [user, folder, id = row.document.secretId] {
        return readReportSecret(user, folder, id);
    };
    const std::optional<SecretData> secret = co_await guardFfiCall(start, banner);
    if (!secret || !loader || !user)
        co_return;
    const QString location = AppContext::location();
    if (action == ReportAction::Rotate) {
        // A row with a field id is about a custom field of the secret; without one it is about the
        // login password.
        if (row.fieldId) {
            const std::optional<RotatedPassword> rotated =
                co_await rotateCustomFieldPassword(*user, location, folder, *secret, *row.fieldId);
            Q_UNUSED(rotated);
        } else {
            const std::optional<RotatedPassword> rotated =
                co_await rotateLoginPassword(*user, location, folder, *secret);
            Q_UNUSED(rotated);
        }
        // Cancelled or not, the row is tested as it is stored now.
        co_await recheckReportRow(loader, user, row);
        co_return;
    }
    // No check of loader or user is needed after this wait, because recheckReportRow starts with
    // both.
    const bool saved = co_await openEditSecretDialog(location, folder, *secret);
    if (saved)
        co_await recheckReportRow(loader, user, row);
}
