#pragma once

#include <QString>

// The folder in which the core library keeps this device's accounts, logs and
// preferences: "tolven-marrisca" in the user's data location
// ($XDG_DATA_HOME, by default ~/.local/share). Earlier versions kept it as
// "Tolven Marrisca" in the Documents folder, which is the person's own and is
// often synced or shared; prepare() moves it from there once.
class DataFolder {
public:
    static inline const QString folderName = QStringLiteral("tolven-marrisca");
    static inline const QString earlierFolderName = QStringLiteral("Tolven Marrisca");

    // $XDG_DATA_HOME/tolven-marrisca.
    static QString location();
    // ~/Documents/Tolven Marrisca.
    static QString earlierLocation();

    // The folder the core library is to open, after moving the earlier folder
    // to the current one when only the earlier one exists. The move is a
    // rename, or across file systems a copy into a hidden sibling of the
    // current folder that is renamed into place before the earlier folder is
    // removed, so the current folder is never half there. When the move fails
    // the earlier folder stays in use; when both exist the current one wins
    // and the earlier one is left alone. Each of these says so in the
    // application log.
    static QString prepare();
    static QString prepare(const QString &earlier, const QString &current);

    // The copying half of the move, also used when a rename cannot work:
    // false, with `from` untouched and nothing at `to`, when the copy or its
    // renaming into place fails.
    static bool moveByCopy(const QString &from, const QString &to);
};
