#pragma once

#include "ffi/api/types/Summary.h"
#include "navigation/AppRoute.h"

#include <QString>

#include <optional>

// One row of the drawer's list, as the model builds it and the delegate
// paints it.
struct DrawerRow {
    enum class Kind { accountName, tile, header, divider, footer };
    enum class Leading { none, glyph, folder, secret, sync };
    enum class Menu { none, standard, folder };
    enum class Section { none, types, tags };

    Kind kind = Kind::tile;
    QString title;
    // The automation key ("drawer:search"); empty for rows without one.
    QString key;
    Leading leading = Leading::none;
    // The glyph of a fixed icon; the folder flags or secret type id otherwise.
    char32_t glyph = 0;
    quint64 folderFlags = 0;
    int secretTypeId = 0;
    quint64 count = 0;
    AppRoutePtr route;
    Menu menu = Menu::none;
    std::optional<Summary> folder;
    // A header's section and its open flag.
    Section section = Section::none;
    bool open = false;
    bool signOut = false;
};
