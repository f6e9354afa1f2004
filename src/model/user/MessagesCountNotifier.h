#pragma once

#include "ffi/api/types/SysMessageCount.h"
#include "model/Notifier.h"

// The latest counts of the account's system messages, as the core library
// sends them.
class MessagesCountNotifier : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    const SysMessageCount &current() const { return _current; }
    // Replaces the counts and notifies.
    void setCurrent(const SysMessageCount &count);
    bool hasMessages() const { return _current.total > 0; }

private:
    SysMessageCount _current;
};
