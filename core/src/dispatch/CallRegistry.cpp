#include "dispatch/CallRegistry.h"

#include <stdexcept>
#include <string>

namespace tvmcore {

const tvm::calls::CallInfo &CallRegistry::checked(int32_t id, bool stream) const {
    const tvm::calls::CallInfo *call = tvm::calls::findCall(id);
    if (!call)
        throw std::logic_error("handler registered for unknown call " + std::to_string(id));
    if ((call->kind == tvm::calls::CallKind::stream) != stream)
        throw std::logic_error("handler of the wrong kind for call " + std::to_string(id));
    if (isBuilt(id))
        throw std::logic_error("second handler for call " + std::to_string(id));
    return *call;
}

void CallRegistry::addChecked(int32_t id, CallHandler handler) {
    checked(id, false);
    _calls.emplace(id, std::move(handler));
}

void CallRegistry::addStreamChecked(int32_t id, StreamHandler handler) {
    checked(id, true);
    _streams.emplace(id, std::move(handler));
}

const CallHandler *CallRegistry::handler(int32_t id) const {
    const auto it = _calls.find(id);
    return it == _calls.end() ? nullptr : &it->second;
}

const StreamHandler *CallRegistry::streamHandler(int32_t id) const {
    const auto it = _streams.find(id);
    return it == _streams.end() ? nullptr : &it->second;
}

bool CallRegistry::isBuilt(int32_t id) const {
    return _calls.contains(id) || _streams.contains(id);
}

} // namespace tvmcore
