#pragma once

#include "icons/IconWithTitle.h"

#include <QtGlobal>

// A folder's icon, without the default mark, and its name.
class FolderIconWithTitle : public IconWithTitle {
    Q_OBJECT
public:
    FolderIconWithTitle(quint64 folderFlags, const QString &name, QWidget *parent = nullptr);
};
