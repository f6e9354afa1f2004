#pragma once

#include "crypto/WipedBytes.h"
#include "ffi/calls/CallTable.h"
#include "ffi/codec/WireReader.h"
#include "handles/HandleObject.h"

#include <QByteArray>

#include <memory>

namespace tvmcore {

class CoreRuntime;
class StreamSink;

// Everything a call handler sees: its arguments, the receiver already checked
// against the registry, and the runtime. Handlers read their arguments with
// decodeCallArgs (CallMarkers.h), which follows the call's description from
// the first wire entry; args() reads on after the receiver and the sink.
class CallContext {
public:
    CallContext(const tvm::calls::CallInfo &call, CoreRuntime &runtime,
                std::shared_ptr<HandleObject> receiver, QByteArray arguments,
                qsizetype argumentsStart, StreamSink *sink = nullptr)
        : _call(call), _runtime(runtime), _receiver(std::move(receiver)),
          _arguments(std::move(arguments)),
          _reader(reinterpret_cast<const uint8_t *>(_arguments.bytes().constData()) +
                      argumentsStart,
                  _arguments.bytes().size() - argumentsStart),
          _sink(sink) {}
    CallContext(const CallContext &) = delete;
    CallContext &operator=(const CallContext &) = delete;

    const tvm::calls::CallInfo &call() const { return _call; }
    CoreRuntime &runtime() const { return _runtime; }
    WireReader &args() { return _reader; }
    // Every argument byte, the receiver and the sink included.
    const QByteArray &argumentBytes() const { return _arguments.bytes(); }

    // The receiver, of the class registered for the call's handle type. The
    // dispatcher has checked the pointer and the type before the handler runs.
    template <typename T> T &receiver() const { return static_cast<T &>(*_receiver); }
    const std::shared_ptr<HandleObject> &receiverObject() const { return _receiver; }

    // The stream's sink; stream calls only.
    StreamSink &sink() const { return *_sink; }

private:
    const tvm::calls::CallInfo &_call;
    CoreRuntime &_runtime;
    std::shared_ptr<HandleObject> _receiver;
    WipedBytes _arguments; // passwords and secrets arrive here
    WireReader _reader;
    StreamSink *_sink;
};

} // namespace tvmcore
