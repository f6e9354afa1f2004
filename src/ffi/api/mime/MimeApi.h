#pragma once

#include <QString>

namespace tvm::mime {

// The MIME type of the file at `path`; blocks until the core library answers.
QString guessMime(const QString &path);

} // namespace tvm::mime
