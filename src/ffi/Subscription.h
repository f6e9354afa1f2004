#pragma once

#include <memory>

class CoreStreamControl;

// A listener's hold on a CoreStream. Move-only; destroying it cancels the
// subscription, so a widget that keeps it as a member stops listening when
// it goes away.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<CoreStreamControl> stream);
    ~Subscription();
    Subscription(Subscription &&other) noexcept = default;
    Subscription &operator=(Subscription &&other) noexcept;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;

    void cancel();
    // While paused, events stay buffered; resume delivers them in order.
    void pause();
    void resume();
    bool isActive() const;

private:
    std::shared_ptr<CoreStreamControl> _stream;
};
