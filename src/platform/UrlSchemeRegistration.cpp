#include "platform/UrlSchemeRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

// The desktop entry of an installed copy, relative to its executable's folder
// (set by the build from the install layout).
#ifndef TVM_INSTALLED_DESKTOP_ENTRY
#define TVM_INSTALLED_DESKTOP_ENTRY                                                                \
    "../share/applications/org.tolvenmarrisca.TolvenMarrisca.desktop"
#endif

namespace {

Q_LOGGING_CATEGORY(lcScheme, "tvm.platform.scheme")

// One argument of a desktop entry's Exec key: quoted, with the characters
// that the quoting reserves escaped, and "%" doubled so that it stays no
// field code.
QString quoteExecArgument(const QString &argument) {
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted.append(u'"');
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted.append(u'\\');
        if (c == u'%')
            quoted.append(u'%');
        quoted.append(c);
    }
    quoted.append(u'"');
    return quoted;
}

// A desktop entry's string value escapes its own backslashes once more.
QString escapeStringValue(const QString &value) {
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return escaped;
}

bool hasControlCharacters(const QString &text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

void UrlSchemeRegistration::registerUrlScheme() {
    registerUrlScheme(QCoreApplication::applicationFilePath(),
                      &UrlSchemeRegistration::startDetached);
}

void UrlSchemeRegistration::registerUrlScheme(const QString &executable, const Launcher &launch) {
    bool registered = false;
    try {
#if defined(Q_OS_WIN)
        Q_UNUSED(launch);
        registered = registerWindowsUrlScheme(executable);
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        registered = isInstalled(executable) ||
                     registerDesktopEntry(
                         QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation),
                         executable, launch);
#else
        // The bundle's own description registers the scheme on macOS.
        Q_UNUSED(executable);
        Q_UNUSED(launch);
        registered = true;
#endif
    } catch (...) {
        registered = false;
    }
    if (!registered)
        qCInfo(lcScheme) << "the URL scheme could not be registered";
}

bool UrlSchemeRegistration::registerWindowsUrlScheme(const QString &executable) {
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"),
                      QSettings::NativeFormat);
    return writeClassesKeys(classes, QDir::toNativeSeparators(executable));
}

bool UrlSchemeRegistration::writeClassesKeys(QSettings &classes, const QString &executable) {
    classes.beginGroup(QStringLiteral("tvm"));
    classes.setValue(QStringLiteral("URL Protocol"), QString());
    // "Default" is the key's unnamed value.
    classes.setValue(QStringLiteral("shell/open/command/Default"), openCommand(executable));
    classes.endGroup();
    classes.sync();
    return classes.status() == QSettings::NoError;
}

QString UrlSchemeRegistration::openCommand(const QString &executable) {
    return u'"' + executable + QStringLiteral("\" \"%1\"");
}

QString UrlSchemeRegistration::desktopEntry(const QString &executable) {
    if (executable.isEmpty() || hasControlCharacters(executable))
        return {};
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tolven Marrisca\n"
                          "Exec=%1 %u\n"
                          "MimeType=%2;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(escapeStringValue(quoteExecArgument(executable)), mimeType);
}

bool UrlSchemeRegistration::registerDesktopEntry(const QString &applicationsFolder,
                                                 const QString &executable,
                                                 const Launcher &launch) {
    const QString entry = desktopEntry(executable);
    if (entry.isEmpty() || applicationsFolder.isEmpty())
        return false;
    if (!QDir().mkpath(applicationsFolder))
        return false;
    QSaveFile file(QDir(applicationsFolder).filePath(desktopFileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry.toUtf8());
    if (!file.commit())
        return false;
    // Whether xdg-mime exists or succeeds is not looked at: the entry alone
    // already offers the scheme to the desktop.
    launch(QStringLiteral("xdg-mime"), {QStringLiteral("default"), desktopFileName, mimeType});
    return true;
}

bool UrlSchemeRegistration::isInstalled(const QString &executable) {
    if (executable.isEmpty())
        return false;
    return QFileInfo(
               QFileInfo(executable).dir().filePath(QStringLiteral(TVM_INSTALLED_DESKTOP_ENTRY)))
        .isFile();
}

bool UrlSchemeRegistration::startDetached(const QString &program, const QStringList &arguments) {
    return QProcess::startDetached(program, arguments);
}
