#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class User;

// The device and report pages of the application page, over its signed-in
// account (the first --signup):
//   --second-device   (with --server) a second device of the account, the
//                     device program of the tests paired through the
//                     directory server; {device} in --location stands for
//                     its public id, else for this device's
//   --corrupt-file    a stored file secret whose stored bytes no longer
//                     match (one byte flipped)
//   --check-files     on the report page, presses "Check integrity" and
//                     waits for the outcome

// The public id of the device that joined, or nothing (said on stderr).
QCoro::Task<std::optional<QString>> addSecondDevice(User &user, QString serverUrl);
QCoro::Task<void> storeCorruptFile(User &user);
QCoro::Task<void> checkFiles();
