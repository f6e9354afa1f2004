#pragma once

#include "shell/DrawerFolderDialogs.h"

// The drawer's folder dialogs on the main navigator's dialog layer: the
// new-folder dialog, the delete-folder confirmation and the folder's facts,
// each for the signed-in user (nothing opens while signed out).
DrawerFolderDialogs standardDrawerFolderDialogs();
