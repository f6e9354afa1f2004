#pragma once

#include <QString>
#include <QStringList>

// The message catalogue of the current language, as far as model code needs
// it: one text by its catalogue key ("defaultFolderName", "applicationVersion"
// ...), built from the arguments the key takes. The screens use the
// catalogue itself.
class MessageCatalogue {
public:
    virtual ~MessageCatalogue() = default;

    virtual QString message(const QString &key, const QStringList &arguments = {}) const = 0;
};
