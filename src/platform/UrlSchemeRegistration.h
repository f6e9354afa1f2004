#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSettings;

// Registers the application as the handler of its URL scheme "tvm" for the
// current user, at every start, so that the registration always names the
// executable that ran last. Nothing here waits for anything, and no failure
// reaches the caller.
//
// Windows: the current user's registry, HKEY_CURRENT_USER\Software\Classes\tvm
// with an empty "URL Protocol" value and the open command
// "<executable>" "%1". Linux: a desktop entry for x-scheme-handler/tvm in the
// user's applications folder, made the user's default handler of the scheme
// with xdg-mime (started without a shell, not awaited). An installed copy
// skips this: its package's desktop entry names the scheme already.
class UrlSchemeRegistration {
public:
    // Starts a program without a shell and without waiting for it.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    static inline const QString desktopFileName = QStringLiteral("tolven-marrisca-links.desktop");
    static inline const QString mimeType = QStringLiteral("x-scheme-handler/tvm");

    // The registration of this platform for the running executable.
    static void registerUrlScheme();
    static void registerUrlScheme(const QString &executable, const Launcher &launch);

    // Windows: writes the keys into the current user's classes.
    static bool registerWindowsUrlScheme(const QString &executable);
    // The keys below a settings object opened on a "Software\Classes" key;
    // false when the settings could not be written.
    static bool writeClassesKeys(QSettings &classes, const QString &executable);
    // The open command: the quoted executable, a blank and "%1" quoted.
    static QString openCommand(const QString &executable);

    // Linux: writes the desktop entry into the folder and asks xdg-mime to
    // make it the scheme's default handler; false when the entry could not
    // be written (a path with control characters is never written).
    static bool registerDesktopEntry(const QString &applicationsFolder, const QString &executable,
                                     const Launcher &launch);
    // The desktop entry's text; empty for an executable path that cannot be
    // written into one.
    static QString desktopEntry(const QString &executable);

    // Whether the executable is an installed one: the desktop entry that
    // installing puts beside it (<prefix>/share/applications, seen from
    // <prefix>/bin) exists. A copy run from its build folder has none.
    static bool isInstalled(const QString &executable);

    // QProcess::startDetached.
    static bool startDetached(const QString &program, const QStringList &arguments);
};
