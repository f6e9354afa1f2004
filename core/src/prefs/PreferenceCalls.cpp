/*
 * Registers the preference calls and joins them to the opened application's store. Each handler
 * decodes its arguments first, then finds the application and runs one store operation on it.
 * Values change between the wire union and the store's variant in toWire and fromWire. The typed
 * reads share one template and differ only in the variant index they ask for.
 */
#include "prefs/PreferenceCalls.h"

#include "app/CoreApplication.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "prefs/PreferenceStore.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

// The shared pointer is returned by value, so the application stays alive until the full
// expression that uses it ends, even if the runtime lets go of it meanwhile.
std::shared_ptr<CoreApplication> openedApplication(CallContext &ctx) {
    std::shared_ptr<CoreApplication> application = ctx.runtime().application();
    if (!application)
        throw CallFailure(QStringLiteral("The application has not been opened yet."));
    return application;
}

// Both keep the same order of kinds: switch, number, text, list of texts.
Preference toWire(const PreferenceValue &value) {
    return std::visit(
        tvm::Overloaded{
            [](bool flag) -> Preference { return Preference_Bool{.field0 = flag}; },
            [](double number) -> Preference { return Preference_Number{.field0 = number}; },
            [](const QString &text) -> Preference { return Preference_String{.field0 = text}; },
            [](const QStringList &list) -> Preference {
                return Preference_StringList{.field0 = {list.begin(), list.end()}};
            }},
        value);
}

// std::visit needs an overload for each wire alternative, so a new wire kind does not compile
// until it is handled here.
PreferenceValue fromWire(const Preference &value) {
    return std::visit(
        tvm::Overloaded{[](const Preference_Bool &v) -> PreferenceValue { return v.field0; },
                        [](const Preference_Number &v) -> PreferenceValue { return v.field0; },
                        [](const Preference_String &v) -> PreferenceValue { return v.field0; },
                        [](const Preference_StringList &v) -> PreferenceValue {
                            return QStringList(v.field0.begin(), v.field0.end());
                        }},
        value);
}

// A typed read answers the stored value only when it is of the kind asked
// for; any other kind reads as not set.
template <CallId Id> void addTypedRead(CallRegistry &calls, size_t kind) {
    using C = Call<tvm::calls::callNumber(Id)>;
    // kind is captured by value because the handler runs long after addTypedRead has returned.
    calls.add<Id>([kind](CallContext &ctx, WireWriter &out) {
        const auto [address, key] = decodeCallArgs<C>(ctx);
        std::optional<PreferenceValue> stored =
            openedApplication(ctx)->preferences().get(address, key);
        std::optional<Preference> answer;
        // kind is an index into PreferenceValue. A stored 1.5 has index 1, so a read with kind 0
        // answers empty while one with kind 1 answers 1.5.
        if (stored && stored->index() == kind)
            answer = toWire(*stored);
        encodeCallResult<C>(ctx, out, answer);
    });
}

} // namespace

void registerPreferenceCalls(CallRegistry &calls) {
    // clearPreferences (address)
    calls.add<CallId::apiPreferencesPreferencesManagerClearPreferences>(
        [](CallContext &ctx, WireWriter &) {
            // The argument layout comes from this number, so it must belong to the call id being
            // registered; addTypedRead derives it from the id instead.
            const auto [address] = decodeCallArgs<Call<25>>(ctx);
            openedApplication(ctx)->preferences().clear(address);
        });
    // The indexes must follow the order of PreferenceValue's alternatives. The store also saves
    // them as each row's kind, so reordering the variant would change the meaning of existing
    // rows.
    addTypedRead<CallId::apiPreferencesPreferencesManagerGetBool>(calls, 0);
    addTypedRead<CallId::apiPreferencesPreferencesManagerGetNumber>(calls, 1);
    addTypedRead<CallId::apiPreferencesPreferencesManagerGetString>(calls, 2);
    addTypedRead<CallId::apiPreferencesPreferencesManagerGetStringList>(calls, 3);
    // insertPreference (address, key, value)
    calls.add<CallId::apiPreferencesPreferencesManagerInsertPreference>(
        [](CallContext &ctx, WireWriter &) {
            const auto [address, key, value] = decodeCallArgs<Call<30>>(ctx);
            // An earlier value under the same address and key is replaced, even when it was of
            // another kind.
            openedApplication(ctx)->preferences().put(address, key, fromWire(value));
        });
    // removePreference (address, key)
    calls.add<CallId::apiPreferencesPreferencesManagerRemovePreference>(
        [](CallContext &ctx, WireWriter &) {
            const auto [address, key] = decodeCallArgs<Call<31>>(ctx);
            openedApplication(ctx)->preferences().remove(address, key);
        });
}

} // namespace tvmcore
