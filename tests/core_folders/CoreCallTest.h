#pragma once

// A real core runtime with one signed-up account, driven through the
// dispatcher the way the application drives it.

#include "AccountTestSupport.h"

#include "HostMailbox.h"
#include "RuntimeCalls.h"
#include "account/CoreAccount.h"
#include "app/CoreApplication.h"
#include "corelib_abi.h"
#include "dispatch/Dispatcher.h"
#include "handles/HandleRegistry.h"
#include "runtime/CoreRuntime.h"

#include <cstring>

namespace accounttest {

using Message = HostMailbox::Message;

class CoreCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        runtime.host().setPost(&HostMailbox::post);
        application = CoreApplication::open(documents.path());
        ASSERT_TRUE(runtime.log().open(application->logDirectory()));
        runtime.setApplication(application);
        account = runtime.handles().adopt(std::make_shared<CoreAccount>(runtime.pool()));
        const Message reply = call(118, [](WireWriter &w) {
            runtimecalls::writeSignUp(w, QStringLiteral("Ada Lovelace"), kPassword);
        });
        signedUp = result<SignInResponse>(reply);
    }
    void TearDown() override { runtime.shutdown(); }

    // Dispatches a call on the account: the handle (with the reference the
    // application adds), then a stream's sink, then the arguments. Answers
    // the port the reply goes to.
    int64_t dispatch(int32_t id, const std::function<void(WireWriter &)> &args,
                     std::optional<int64_t> sink = std::nullopt) {
        return runtimecalls::dispatch(runtime, box, id, account, args, sink);
    }

    Message call(int32_t id, const std::function<void(WireWriter &)> &args = {}) {
        const auto reply = box.next(dispatch(id, args));
        EXPECT_TRUE(reply);
        return reply.value_or(Message{});
    }

    // Starts a stream and answers its sink's port.
    int64_t startStream(int32_t id, const std::function<void(WireWriter &)> &args = {}) {
        const int64_t sink = box.openPort();
        const auto started = box.next(dispatch(id, args, sink));
        EXPECT_TRUE(started && started->action == CORELIB_ACTION_SUCCESS);
        return sink;
    }

    template <typename T> static T result(const Message &reply) {
        EXPECT_EQ(reply.action, CORELIB_ACTION_SUCCESS) << reply.text().toStdString();
        WireReader reader(reply.payload);
        return tvm::wire::read<T>(reader);
    }

    template <typename T> T answer(int32_t id, const std::function<void(WireWriter &)> &args = {}) {
        return result<T>(call(id, args));
    }

    template <typename T> static std::function<void(WireWriter &)> with(const T &value) {
        return [value](WireWriter &w) { tvm::wire::write(w, value); };
    }

    std::vector<Summary> folders() { return answer<std::vector<Summary>>(94); }

    QTemporaryDir documents;
    CoreRuntime runtime;
    std::shared_ptr<CoreApplication> application;
    HostMailbox &box = HostMailbox::instance();
    void *account = nullptr;
    SignInResponse signedUp;
};

} // namespace accounttest
