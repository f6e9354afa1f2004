/*
 * Hands its base class a new folder icon and the folder's name.
 */
#include "icons/FolderIconWithTitle.h"

#include "icons/FolderIcon.h"

FolderIconWithTitle::FolderIconWithTitle(quint64 folderFlags, const QString &name, QWidget *parent)
    : IconWithTitle(new FolderIcon(folderFlags, false), name, std::nullopt, parent) {}
