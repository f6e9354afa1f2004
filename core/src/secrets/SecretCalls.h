#pragma once

namespace tvmcore {

class CallRegistry;

// Single secrets and their stored files: create, read, update, move,
// archive, unarchive and delete a secret, check a name, look up a type,
// locate and download a stored file.
void registerSecretCalls(CallRegistry &calls);

} // namespace tvmcore
