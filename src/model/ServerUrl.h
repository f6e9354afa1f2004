#pragma once

#include <QString>

// A server address as it may be shown: without the password that a
// "user:password@" part carries (WebDAV servers take one). Any other text
// is returned unchanged; the address itself stays the server's identity.
QString serverUrlWithoutPassword(const QString &url);
