#pragma once

#include "dispatch/CallSpec.h"
#include "ffi/codec/WireReader.h"
#include "handles/HandleObject.h"

#include <QByteArray>

#include <memory>

namespace tvmcore {

class CoreRuntime;
class StreamSink;

// Everything a call handler sees: its arguments after the receiver (and the
// sink), the receiver already checked against the registry, and the runtime.
class CallContext {
public:
    CallContext(const CallSpec &spec, CoreRuntime &runtime, std::shared_ptr<HandleObject> receiver,
                QByteArray arguments, qsizetype argumentsStart, StreamSink *sink = nullptr)
        : _spec(spec), _runtime(runtime), _receiver(std::move(receiver)),
          _arguments(std::move(arguments)),
          _reader(reinterpret_cast<const uint8_t *>(_arguments.constData()) + argumentsStart,
                  _arguments.size() - argumentsStart),
          _sink(sink) {}
    CallContext(const CallContext &) = delete;
    CallContext &operator=(const CallContext &) = delete;

    const CallSpec &spec() const { return _spec; }
    CoreRuntime &runtime() const { return _runtime; }
    WireReader &args() { return _reader; }

    // The receiver, of the class registered for the call's handle type. The
    // dispatcher has checked the pointer and the type before the handler runs.
    template <typename T> T &receiver() const { return static_cast<T &>(*_receiver); }
    const std::shared_ptr<HandleObject> &receiverObject() const { return _receiver; }

    // The stream's sink; stream calls only.
    StreamSink &sink() const { return *_sink; }

private:
    const CallSpec &_spec;
    CoreRuntime &_runtime;
    std::shared_ptr<HandleObject> _receiver;
    QByteArray _arguments;
    WireReader _reader;
    StreamSink *_sink;
};

} // namespace tvmcore
