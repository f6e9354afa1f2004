#pragma once

#include "handles/HandleObject.h"

#include <QString>

#include <memory>
#include <mutex>

namespace tvmcore {

class PreferenceStore;

// The application object: the core library's data folder (the path the
// application opens it on), the device description it booted with, and the
// preference store.
class CoreApplication : public HandleObject {
public:
    // Creates the folder and its subfolders owner-only. Throws CallFailure.
    static std::shared_ptr<CoreApplication> open(const QString &dataFolder);
    ~CoreApplication() override;

    const QString &root() const { return _root; }
    QString logDirectory() const;
    QString accountsDirectory() const;
    // Private (0700) room for exports being built; emptied when the
    // application opens, so nothing a crash left behind stays.
    QString scratchDirectory() const;

    void setDeviceDescription(const QString &json);
    QString deviceDescription() const;

    // Opened on first use.
    PreferenceStore &preferences();

private:
    explicit CoreApplication(QString root);

    const QString _root;
    mutable std::mutex _mutex;
    QString _deviceDescription;
    std::unique_ptr<PreferenceStore> _preferences;
};

} // namespace tvmcore
