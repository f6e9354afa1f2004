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
// With --second-device the picture waits for the servers' status, which
// takes the core library a while to read from the server, and for a status
// that opens to finish sliding open.

// The public id of the device that joined, or nothing (said on stderr).
QCoro::Task<std::optional<QString>> addSecondDevice(User &user, QString serverUrl);
QCoro::Task<void> storeCorruptFile(User &user);
QCoro::Task<void> checkFiles();
// Waits until no server status is loading or sliding open any more (at
// most 30 seconds).
QCoro::Task<void> serverStatusLoaded();
