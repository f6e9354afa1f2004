#pragma once

#include "handles/HandleObject.h"

#include <QString>

#include <memory>
#include <mutex>

namespace tvmcore {

class PreferenceStore;

// The application object: the core library's folder inside the documents
// directory, the device description it booted with, and the preference store.
class CoreApplication : public HandleObject {
public:
    static constexpr auto kFolderName = "Tolven Marrisca";

    // Creates the folder and its subfolders owner-only. Throws CallFailure.
    static std::shared_ptr<CoreApplication> open(const QString &documentsPath);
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
