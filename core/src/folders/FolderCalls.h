#pragma once

namespace tvmcore {

class CallRegistry;

// Creating, renaming, deleting and listing the folders of a signed-in
// account, and its authenticator folder.
void registerFolderCalls(CallRegistry &calls);

} // namespace tvmcore
