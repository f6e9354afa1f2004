#include "model/preferences/CorePreferenceStore.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibApiImpl.h"
#include "ffi/codec/ValueCodec.h"
#include "model/preferences/AccountPreferences.h"

#include <QCoro/QCoroFuture>

namespace {

QFuture<std::optional<Preference>> read(int32_t callId, const QString &address,
                                        const QString &key) {
    CoreLibCallTask<std::optional<Preference>> task;
    task.callId = callId;
    task.writeArguments = [address, key](WireWriter &writer) {
        tvm::wire::write(writer, address);
        tvm::wire::write(writer, key);
    };
    task.decodeResult = [](WireReader &reader) {
        return tvm::wire::read<std::optional<Preference>>(reader);
    };
    return CoreLib::api().executor().executeAsync(std::move(task));
}

QFuture<void> change(int32_t callId, std::function<void(WireWriter &)> writeArguments) {
    CoreLibCallTask<void> task;
    task.callId = callId;
    task.writeArguments = std::move(writeArguments);
    return CoreLib::api().executor().executeAsync(std::move(task));
}

} // namespace

AccountPreferences &AccountPreferences::instance() {
    // Both live until the process ends, past the application object.
    static auto *store = new CorePreferenceStore();
    static auto *preferences = new AccountPreferences(*store);
    return *preferences;
}

QCoro::Task<void> CorePreferenceStore::clearPreferences(QString address) {
    QFuture<void> cleared =
        change(25, [address](WireWriter &writer) { tvm::wire::write(writer, address); });
    co_await cleared;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getBool(QString address, QString key) {
    QFuture<std::optional<Preference>> reply = read(26, address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getNumber(QString address,
                                                                      QString key) {
    QFuture<std::optional<Preference>> reply = read(27, address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getString(QString address,
                                                                      QString key) {
    QFuture<std::optional<Preference>> reply = read(28, address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<std::optional<Preference>> CorePreferenceStore::getStringList(QString address,
                                                                          QString key) {
    QFuture<std::optional<Preference>> reply = read(29, address, key);
    std::optional<Preference> value = co_await reply;
    co_return value;
}

QCoro::Task<void> CorePreferenceStore::insertPreference(QString address, QString key,
                                                        Preference value) {
    QFuture<void> inserted = change(30, [address, key, value](WireWriter &writer) {
        tvm::wire::write(writer, address);
        tvm::wire::write(writer, key);
        tvm::wire::write(writer, value);
    });
    co_await inserted;
}

QCoro::Task<void> CorePreferenceStore::removePreference(QString address, QString key) {
    QFuture<void> removed = change(31, [address, key](WireWriter &writer) {
        tvm::wire::write(writer, address);
        tvm::wire::write(writer, key);
    });
    co_await removed;
}
