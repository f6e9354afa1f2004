#pragma once

namespace tvmcore {

class CallRegistry;

// The application object, the initialiser, the log and MIME guessing.
void registerApplicationCalls(CallRegistry &calls);

} // namespace tvmcore
