#pragma once

#include <QString>

namespace tvm::user {

// Whether `url`, as typed, is a web address the core library accepts;
// blocks until it answers.
bool validateWebUrl(const QString &url);

} // namespace tvm::user
