#pragma once

namespace tvmcore {

class CallRegistry;

// Contacts as vCard files: importing a file, exporting one contact or all.
void registerVcardCalls(CallRegistry &calls);

} // namespace tvmcore
