#pragma once

#include "ffi/api/types/SecretData.h"
#include "model/user/SecretMutation.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <exception>
#include <memory>
#include <optional>

class FileDialogs;
class QWidget;
class User;
class ViewSecretRoute;
struct AccountContext;

// Small pieces that the secret actions share.
namespace secret_actions {

// The list route of a location (a secret's location counts as its list's).
// Throws std::logic_error when the location shows no list of secrets, and
// RouteParseError when it is no route at all.
std::shared_ptr<const ViewSecretRoute> listRouteOf(const QString &location);

// The location of a secret under the list that the location shows.
QString viewLocation(const QString &location, const QUuid &secretId, std::optional<QUuid> folderId);

// The time of a save: now in UTC, ISO-8601 with milliseconds and "Z".
QString lastUpdatedNow();

// The failure's message in the red error banner of the current page.
void showBanner(std::exception_ptr failure);
void showBanner(const QString &message);

// Starts reloading the account's document counts; a failure is a warning
// and an error toast, never more.
void reloadCounts(User &user);

// The secret id that a mutation's done event named; throws when it named none.
QUuid requireSecretId(const SecretMutation &mutation);

// Brings the list shown in step with a secret that is now in folderId. A
// failure here leaves the list as it was; the change itself is saved.
QCoro::Task<void> announceChange(QPointer<User> user, QString location, QUuid folderId,
                                 QUuid secretId, std::optional<SecretData> before,
                                 std::optional<SecretData> after);
QCoro::Task<void> announceCreate(QPointer<User> user, QString location, QUuid folderId,
                                 QUuid secretId);

// The save and open dialogs the actions use: the platform's, or the one a
// test put in place (nullptr restores the platform's).
FileDialogs &fileDialogs();
void setFileDialogs(FileDialogs *dialogs);

// The signed-in account and the window's dialogs, toasts and banner for the
// file and contact helpers; parent owns the file dialogs.
AccountContext accountContext(User &user, QWidget *parent);

} // namespace secret_actions
