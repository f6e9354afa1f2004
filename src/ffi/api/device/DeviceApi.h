#pragma once

#include <QString>

namespace tvm::device {

// Whether `url` is a pairing link the core library accepts; blocks until it answers.
bool validatePairUrl(const QString &url);

} // namespace tvm::device
