#pragma once

// The process-wide keys of the animated lists whose rows model code inserts
// and removes: the vault's document lists and the transfers page.
enum class ListKey {
    allSecretsList,
    favoritesList,
    searchList,
    folderList,
    filterList,
    tagList,
    timeTravelList,
    transfersProgressList,
};
