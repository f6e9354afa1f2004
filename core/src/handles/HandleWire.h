#pragma once

#include <memory>

class WireWriter;

namespace tvmcore {

class HandleObject;
class HandleRegistry;

// Answers a new object as a handle: registers it with the one reference that
// the reply hands over, then writes the pointer and the size hint.
void writeNewHandle(HandleRegistry &registry, WireWriter &out,
                    std::shared_ptr<HandleObject> object);

} // namespace tvmcore
