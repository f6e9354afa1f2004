#pragma once

#include "app/AppLog.h"
#include "dispatch/StreamSink.h"
#include "ffi/codec/ValueCodec.h"
#include "pairing/PairingError.h"
#include "pairing/PairingMeeting.h"

#include <memory>
#include <optional>

namespace tvmcore {

// Sends one event of a pairing stream; a stream nobody listens to any
// more stops the pairing.
template <typename Event> void tellPairing(StreamSink &sink, const Event &event) {
    WireWriter writer;
    tvm::wire::write(writer, event);
    if (!sink.event(writer.bytes()))
        throw PairingStopped();
}

// Runs one side of a pairing. `work` fills in the meeting it opens or
// joins, so that it is closed however the run ends. A stop ends quietly;
// a failure is logged without its text and sent as the stream's error
// event (`ErrorCase` of `Event`), unless the stream was cancelled meanwhile.
template <typename Event, typename ErrorCase, typename Work>
void runPairingSide(StreamSink &sink, AppLog &log, const QString &target, Work &&work) {
    std::unique_ptr<PairingMeeting> meeting;
    std::optional<QString> failure;
    try {
        work(meeting);
        return;
    } catch (const PairingStopped &) {
    } catch (const MessageError &e) {
        // A CallFailure (signed out meanwhile) is one of these too.
        failure = e.message();
    }
    if (meeting)
        meeting->close();
    if (!failure || sink.cancelled()) {
        log.write(LogLevel::Info, target, QStringLiteral("pairing stopped"));
        return;
    }
    log.write(LogLevel::Warn, target, QStringLiteral("pairing failed"));
    try {
        tellPairing<Event>(sink, ErrorCase{.field0 = *failure});
    } catch (const PairingStopped &) {
    }
}

} // namespace tvmcore
