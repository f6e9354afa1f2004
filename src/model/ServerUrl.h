#pragma once

#include <QString>

// A server address as it may be shown: without the password that a
// "user:password@" part carries (WebDAV servers take one). Any other text
// is returned unchanged; the address itself stays the server's identity.
// Every screen, message, toast, log line and copied text that names a
// server goes through one of these two.
QString serverUrlWithoutPassword(const QString &url);

// Any text (an error, a log line) with the password cut out of every
// "scheme://user:password@host" address in it; the rest stays as it was.
QString textWithoutServerPasswords(const QString &text);
