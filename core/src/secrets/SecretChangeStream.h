#pragma once

#include "secrets/FileIntake.h"
#include "secrets/SecretEditor.h"

#include <functional>

namespace tvmcore {

class CoreAccount;
class StreamSink;

// One run of a call that changes a secret, on its stream's thread: new files
// are encrypted here, announced by `write` events, so that a large file
// does not hold up the account's other calls; the change itself then runs
// on the account's strand, serialised with every other call of the account
// (sign-out included). The stream reports the file steps of the change and
// ends with exactly one `done`; a failure is the stream's error instead.
class SecretChangeStream {
public:
    SecretChangeStream(CoreAccount &account, StreamSink &sink);

    void takeFiles(Secret &secret);
    FileIntake &intake() { return _intake; }

    using Change = std::function<SecretEditor::Outcome(SecretEditor &editor)>;
    void commit(const Change &change);

private:
    bool send(const FileProgressEvent &event);

    CoreAccount &_account;
    StreamSink &_sink;
    FileIntake _intake;
};

} // namespace tvmcore
