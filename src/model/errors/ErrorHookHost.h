#pragma once

#include <exception>
#include <functional>

// An application object that hands what an event handler throws to a hook
// (GuardedApplication). Start-up installs the hook through this side, which
// needs no widgets, when the running application object is one.
class ErrorHookHost {
public:
    using ErrorHook = std::function<void(std::exception_ptr)>;

    virtual void setErrorHook(ErrorHook hook) = 0;
    virtual bool hasErrorHook() const = 0;

protected:
    ~ErrorHookHost() = default;
};
