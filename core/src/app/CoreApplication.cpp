#include "app/CoreApplication.h"

#include "dispatch/CallFailure.h"
#include "prefs/PreferenceStore.h"
#include "runtime/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tvmcore {

CoreApplication::CoreApplication(QString root)
    : HandleObject(HandleType::Application), _root(std::move(root)) {}

CoreApplication::~CoreApplication() = default;

std::shared_ptr<CoreApplication> CoreApplication::open(const QString &dataFolder) {
    if (dataFolder.isEmpty() || !QDir::isAbsolutePath(dataFolder))
        throw CallFailure(QStringLiteral("The data folder must be given as an absolute path."));
    // A data folder that is itself a link (moved to another disk) is taken
    // where it leads, once; below it no link is ever followed.
    const QFileInfo given(QDir::cleanPath(dataFolder));
    const QString root =
        given.isSymLink() && given.isDir() ? given.canonicalFilePath() : given.filePath();
    if (!PrivateFiles::ensureDirectory(root))
        throw CallFailure(QStringLiteral("The application folder could not be created."));
    auto application = std::shared_ptr<CoreApplication>(new CoreApplication(root));
    if (!PrivateFiles::ensureDirectory(application->accountsDirectory()))
        throw CallFailure(QStringLiteral("The accounts folder could not be created."));
    QDir(application->scratchDirectory()).removeRecursively();
    if (!PrivateFiles::ensureDirectory(application->scratchDirectory()))
        throw CallFailure(QStringLiteral("The scratch folder could not be created."));
    return application;
}

QString CoreApplication::logDirectory() const {
    return _root + QStringLiteral("/logs");
}

QString CoreApplication::accountsDirectory() const {
    return _root + QStringLiteral("/accounts");
}

QString CoreApplication::scratchDirectory() const {
    return _root + QStringLiteral("/scratch");
}

void CoreApplication::setDeviceDescription(const QString &json) {
    std::lock_guard lock(_mutex);
    _deviceDescription = json;
}

QString CoreApplication::deviceDescription() const {
    std::lock_guard lock(_mutex);
    return _deviceDescription;
}

PreferenceStore &CoreApplication::preferences() {
    std::lock_guard lock(_mutex);
    if (!_preferences)
        _preferences = std::make_unique<PreferenceStore>(_root + QStringLiteral("/preferences.db"));
    return *_preferences;
}

} // namespace tvmcore
