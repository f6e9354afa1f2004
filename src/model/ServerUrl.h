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

// The address without its "user:password@" part, cut as the core library
// cuts it (the rest stays exactly as written): the name under which the
// account knows a server whose login it keeps sealed.
QString serverUrlWithoutLogin(const QString &url);

// The address with a user name and password written into it, each
// percent-encoded; the only form in which a login reaches the core library.
// An address that already carries a login, or has no "scheme://", is
// returned unchanged.
QString serverUrlWithLogin(const QString &url, const QString &userName, const QString &password);
