// The conventions every model part builds on: notifiers, scopes, results,
// set-once fields, the ordered JSON writer and the list-key registry.
#include "ffi/CoreLibError.h"
#include "model/AppModelScope.h"
#include "model/ConvertFirstResult.h"
#include "model/HandleDialogResult.h"
#include "model/ListKeyRegistry.h"
#include "model/OrderedJson.h"
#include "model/SetOnce.h"
#include "model/UserScope.h"
#include "model/ValueNotifier.h"

#include "fakes/FakeAnimatedListState.h"
#include "fakes/FakeBannerPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <stdexcept>

#include "TestEntries.h"

// Qt Test keeps table cells in QVariant, so OrderedJson needs a metatype before addColumn and
// QFETCH can use it. The macro specialises a Qt template and therefore has to stand outside the
// namespace below.
Q_DECLARE_METATYPE(OrderedJson)

namespace tst_model_conventions {

namespace {

// Shared sample for the writer, the insert and remove, and the round-trip tests. It holds one
// empty and one filled container of both kinds, because the indented form prints empty ones as []
// and {} on one line. A change here also has to be made in the expected bytes of the writer's
// first row and in the key list of the remove test.
OrderedJson nested() {
    OrderedJson inner = OrderedJson::object();
    // "z" goes in before "a" on purpose: a writer that sorted its keys would swap them and fail
    // the comparison.
    inner.insert(QStringLiteral("z"), 1).insert(QStringLiteral("a"), OrderedJson::array());
    OrderedJson list = OrderedJson::array();
    list.append(true).append(nullptr).append(QStringLiteral("x"));
    OrderedJson root = OrderedJson::object();
    // The chained calls have to act on root itself, since root and not the result of the chain is
    // returned.
    root.insert(QStringLiteral("platform"), QStringLiteral("linux"))
        .insert(QStringLiteral("inner"), inner)
        .insert(QStringLiteral("list"), list)
        .insert(QStringLiteral("empty"), OrderedJson::object());
    return root;
}

// Runs the action and returns the text of the exception it throws. Exception has to be named by
// the caller, as it cannot be deduced from the argument; an exception of an unrelated type passes
// through to the calling test.
template <typename Exception> QString thrownText(const std::function<void()> &action) {
    try {
        action();
    } catch (const Exception &e) {
        return QString::fromUtf8(e.what());
    }
    // A marker instead of an empty string, so that a missing exception shows up as a readable
    // mismatch in QCOMPARE.
    return QStringLiteral("<nothing thrown>");
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. The class has no fields,
// so the tests pass nothing to one another and each builds its own objects.
class ModelConventionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueNotifierNotifiesOnRealChangesOnly() {
        ValueNotifier<QString> notifier(QStringLiteral("a"));
        // The spy keeps counting over the whole test: still 0 after "a" is set over "a", then 1
        // after "b".
        QSignalSpy spy(&notifier, &Notifier::changed);
        notifier.setValue(QStringLiteral("a"));
        QCOMPARE(spy.count(), 0);
        notifier.setValue(QStringLiteral("b"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(notifier.value(), QStringLiteral("b"));
    }

    void scopesAreFoundAlongTheParentChain() {
        // The scopes only hold the pointers; these stand in for real models.
        int modelSlot = 0, innerModelSlot = 0, userSlot = 0;
        // Only the addresses matter here. Three separate ints give three distinct pointers, and
        // nothing may read through them, because no AppModel or User lives there.
        auto *model = reinterpret_cast<AppModel *>(&modelSlot);
        auto *innerModel = reinterpret_cast<AppModel *>(&innerModelSlot);
        auto *user = reinterpret_cast<User *>(&userSlot);

        QWidget outside;
        // The outer scope is on the stack and the widgets below it are made with new. They hang
        // from it through their Qt parents, which delete their children, so no explicit delete is
        // needed.
        AppModelScope appScope(model);
        auto *page = new QWidget;
        appScope.setChild(page);
        auto *userScope = new UserScope(user, page);
        auto *dialog = new QDialog(userScope); // a window, still inside the scopes
        auto *field = new QWidget(dialog);
        auto *innerScope = new AppModelScope(innerModel, page);
        auto *innerChild = new QWidget(innerScope);

        // The lookup climbs field, dialog, userScope, page, appScope. It passes the dialog
        // although that is a window of its own, and it meets the User on the way to the AppModel.
        QCOMPARE(AppModelScope::of(field), model);
        QCOMPARE(UserScope::of(field), user);
        QCOMPARE(AppModelScope::of(page), model);
        // userScope is a child of page, and the search goes upwards only, so page itself sees no
        // User.
        QCOMPARE(UserScope::of(page), static_cast<User *>(nullptr));
        // Two AppModelScopes lie above innerChild; the nearer one wins and hides the outer model.
        QCOMPARE(AppModelScope::of(innerChild), innerModel);
        QCOMPARE(AppModelScope::of(&outside), static_cast<AppModel *>(nullptr));
        // setChild makes the scope the parent of the page, and the lookups above depend on that
        // link.
        QCOMPARE(page->parentWidget(), &appScope);
    }

    // Both misuses throw SetOnceError, and the name given to the constructor appears in the
    // message. The final read shows that the refused second write left the first value, 1, in
    // place.
    void setOnceRefusesEarlyReadsAndSecondWrites() {
        SetOnce<int> field("packageInfo");
        QCOMPARE(thrownText<SetOnceError>([&] { field.get(); }),
                 QStringLiteral("Field 'packageInfo' has not been initialized."));
        field.set(1);
        QCOMPARE(thrownText<SetOnceError>([&] { field.set(2); }),
                 QStringLiteral("Field 'packageInfo' has already been initialized."));
        QCOMPARE(field.get(), 1);
    }

    void orderedJsonWriter_data() {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QByteArray>("compact");
        QTest::addColumn<QByteArray>("indented");

        QTest::newRow("members keep insertion order")
            << nested()
            << QByteArray(
                   R"({"platform":"linux","inner":{"z":1,"a":[]},"list":[true,null,"x"],"empty":{}})")
            << QByteArray(
                   "{\n  \"platform\": \"linux\",\n  \"inner\": {\n    \"z\": 1,\n    \"a\": []\n"
                   "  },\n  \"list\": [\n    true,\n    null,\n    \"x\"\n  ],\n  \"empty\": "
                   "{}\n}");
        // Quote, backslash, newline, tab and the control character are escaped, while é and € are
        // written as their UTF-8 bytes. The space after \x01 is needed: a hex escape in C++ takes
        // in every hex digit that follows it. Both formats agree, as a lone string has nothing to
        // indent.
        QTest::newRow("escapes")
            << OrderedJson(QStringLiteral("a\"b\\c\nd\te\x01 é €"))
            << QByteArray("\"a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9 \xe2\x82\xac\"")
            << QByteArray("\"a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9 \xe2\x82\xac\"");
        // The integer is -(2^53 + 1), which a double cannot hold, so the row fails if integers
        // pass through floating point. NaN has no JSON form and is written as null.
        QTest::newRow("numbers") << OrderedJson(OrderedJson::array()
                                                    .append(qint64(-9007199254740993))
                                                    .append(0.5)
                                                    .append(std::nan("")))
                                 << QByteArray("[-9007199254740993,0.5,null]")
                                 << QByteArray("[\n  -9007199254740993,\n  0.5,\n  null\n]");
    }

    void orderedJsonWriter() {
        QFETCH(OrderedJson, value);
        QFETCH(QByteArray, compact);
        QFETCH(QByteArray, indented);
        QCOMPARE(value.toJson(), compact);
        QCOMPARE(value.toJson(OrderedJson::Format::Indented), indented);
    }

    // Inserting under an existing key changes the value but not the position, so "platform" is
    // still first. remove reports whether the key was there: true the first time, false the
    // second.
    void orderedJsonInsertReplacesInPlaceAndRemoves() {
        OrderedJson object = nested();
        object.insert(QStringLiteral("platform"), QStringLiteral("windows"));
        QVERIFY(object.remove(QStringLiteral("inner")));
        QVERIFY(!object.remove(QStringLiteral("inner")));
        QCOMPARE(object.keys(), (QStringList{QStringLiteral("platform"), QStringLiteral("list"),
                                             QStringLiteral("empty")}));
        QCOMPARE(object.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
    }

    // Read back, a value keeps its members' order; the compact text of what
    // was read, or the start of the error, is what the row expects.
    void orderedJsonParse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected"); // compact JSON, or "error: ..." (a prefix)
        QTest::newRow("member order") << QByteArray(R"( {"z":1, "a":{"y":[],"b":null},"m":"x"} )")
                                      << QByteArray(R"({"z":1,"a":{"y":[],"b":null},"m":"x"})");
        QTest::newRow("repeated member keeps its place, last value")
            << QByteArray(R"({"a":1,"b":2,"a":3})") << QByteArray(R"({"a":3,"b":2})");
        // Builds {"k0":0, up to "k39":39, and leaves the last comma in place, so that the input
        // can go on with a repeated member.
        QByteArray many = "{";
        for (int i = 0; i < 40; ++i)
            many += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        // The expected text puts "again" at the old place of k3. The pattern includes the closing
        // quote of the key, so k30 to k39 do not match; chopped(1) then drops the trailing comma
        // before the brace is added.
        QTest::newRow("repeated member of a large object")
            << QByteArray(many + R"("k3":"again"})")
            << QByteArray(many).replace("\"k3\":3", "\"k3\":\"again\"").chopped(1) + "}";
        // The largest 64-bit integer stays exact. One more no longer fits and becomes a double,
        // printed with its shortest digits as 9223372036854776000. Minus zero comes out as 0, and
        // exponents are written out: -2e3 gives -2000.
        QTest::newRow("numbers")
            << QByteArray("[0,-0,-12,9223372036854775807,9223372036854775808,1.5,-2e3,1E-2]")
            << QByteArray("[0,0,-12,9223372036854775807,9223372036854776000,1.5,-2000,0.01]");
        QTest::newRow("escapes and UTF-8")
            << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u00e9\\u20ac\\ud83d\\ude00\","
                          "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]")
            << QByteArray("[\"\\\"\\\\/\\b\\f\\n\\r\\t\",\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\","
                          "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]");
        QTest::newRow("literals") << QByteArray("[true,false,null]")
                                  << QByteArray("[true,false,null]");
        // Both depth rows are built from maxParseDepth, so they follow the limit if it changes:
        // exactly that many brackets pass, one more is refused.
        QTest::newRow("nesting at the limit")
            << QByteArray(OrderedJson::maxParseDepth, '[') + QByteArray(OrderedJson::maxParseDepth, ']')
            << QByteArray(OrderedJson::maxParseDepth, '[') + QByteArray(OrderedJson::maxParseDepth, ']');
        QTest::newRow("nesting past the limit")
            << QByteArray(OrderedJson::maxParseDepth + 1, '[') +
                   QByteArray(OrderedJson::maxParseDepth + 1, ']')
            << QByteArray("error: nesting too deep");
        QTest::newRow("empty") << QByteArray("") << QByteArray("error: unexpected end");
        QTest::newRow("trailing comma") << QByteArray("[1,]") << QByteArray("error: invalid value");
        QTest::newRow("object trailing comma")
            << QByteArray(R"({"a":1,})") << QByteArray("error: expected a member name");
        // The 0 is already a complete number, so the 1 after it counts as text behind the value.
        QTest::newRow("leading zero") << QByteArray("01") << QByteArray("error: unexpected text");
        QTest::newRow("bare fraction") << QByteArray("1.") << QByteArray("error: invalid number");
        // The value is beyond the range of a double and is refused instead of becoming infinity.
        QTest::newRow("huge exponent") << QByteArray("1e999")
                                       << QByteArray("error: number out of range");
        QTest::newRow("text after the value") << QByteArray("{} x")
                                              << QByteArray("error: unexpected text");
        QTest::newRow("unterminated string") << QByteArray("\"abc")
                                             << QByteArray("error: unterminated string");
        QTest::newRow("control character") << QByteArray("\"a\nb\"")
                                           << QByteArray("error: control character");
        QTest::newRow("lone high surrogate") << QByteArray("\"\\ud83d\"")
                                             << QByteArray("error: unpaired surrogate");
        QTest::newRow("lone low surrogate") << QByteArray("\"\\ude00\"")
                                            << QByteArray("error: unpaired surrogate");
        QTest::newRow("invalid escape") << QByteArray("\"\\x\"")
                                        << QByteArray("error: invalid escape");
        QTest::newRow("invalid UTF-8") << QByteArray("\"a\xff\"")
                                       << QByteArray("error: invalid UTF-8");
        // C0 AF would spell "/" in two bytes where one is enough; UTF-8 forbids such longer forms.
        QTest::newRow("overlong UTF-8") << QByteArray("\"\xc0\xaf\"")
                                        << QByteArray("error: invalid UTF-8");
        QTest::newRow("misspelt literal") << QByteArray("[tru]")
                                          << QByteArray("error: invalid literal");
        QTest::newRow("single quotes") << QByteArray("{'a':1}")
                                       << QByteArray("error: expected a member name");
    }
    void orderedJsonParse() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QString error;
        const std::optional<OrderedJson> value = OrderedJson::parse(text, &error);
        // The prefix selects the failure branch. "error: " is seven characters long, so mid(7)
        // leaves the message itself, which has to start the reported error; the byte position
        // after it is checked only for being there.
        if (expected.startsWith("error: ")) {
            QVERIFY(!value);
            QVERIFY2(error.startsWith(QString::fromUtf8(expected.mid(7))), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral(" at byte ")), qPrintable(error));
            // Leaves before the checks below, which dereference value; it is empty here.
            return;
        }
        QVERIFY2(value, qPrintable(error));
        QCOMPARE(error, QString());
        QCOMPARE(value->toJson(), expected);
    }

    void orderedJsonParseReadsWhatItWrites() {
        const OrderedJson written = nested();
        // The expected side is wrapped in an optional, so a failed parse compares as unequal
        // instead of being dereferenced.
        QCOMPARE(OrderedJson::parse(written.toJson()), std::optional<OrderedJson>(written));
        QCOMPARE(OrderedJson::parse(written.toJson(OrderedJson::Format::Indented)),
                 std::optional<OrderedJson>(written));
        // Text alone would not show how a number is stored: 7 has to come back as an Integer and
        // 7.25 as a Double.
        const std::optional<OrderedJson> number = OrderedJson::parse("[7,7.25]");
        QCOMPARE(number->at(0).type(), OrderedJson::Type::Integer);
        QCOMPARE(number->at(1).type(), OrderedJson::Type::Double);
    }

    // Only the first value of a run counts: 7 is returned and the string behind it is ignored. A
    // failed run and a run without values both give an error result, so callers need to check
    // hasError before they use the value.
    void firstResultOfAProgressRun() {
        const auto failure = std::make_exception_ptr(CoreLibError(QStringLiteral("locked")));
        QVERIFY(convertFirstResult<int>(ProgressRun::ofError(failure)).hasError());

        const auto run = ProgressRun::ofValue({std::any(7), std::any(QStringLiteral("second"))});
        QCOMPARE(convertFirstResult<int>(run).value(), 7);
        // A result of another type is an error, not a crash.
        QVERIFY(convertFirstResult<QString>(run).hasError());
        QVERIFY(convertFirstResult<int>(ProgressRun::ofValue({})).hasError());
    }

    // Three outcomes: no result gives nullopt, a value goes through the callback (4 becomes 8),
    // and an error gives nullopt and puts its text in the banner. As nullopt has two causes, only
    // the banner tells them apart.
    void dialogResultBecomesValueOrBanner() {
        FakeBannerPresenter banner;
        const auto doubled = [](const int &v) { return v * 2; };

        QCOMPARE(handleDialogResult(std::optional<Result<int>>(), banner, doubled), std::nullopt);
        QCOMPARE(handleDialogResult(std::optional(Result<int>::ofValue(4)), banner, doubled),
                 std::optional<int>(8));
        const auto failed = Result<int>::ofError(
            std::make_exception_ptr(CoreLibError(QStringLiteral("The folder is locked"))));
        QCOMPARE(handleDialogResult(std::optional(failed), banner, doubled), std::nullopt);
        // Comparing the whole list also proves that the two earlier calls showed no error.
        QCOMPARE(banner.errors, QStringList{QStringLiteral("The folder is locked")});
    }

    void listKeysAnswerTheNewestMountedList() {
        ListKeyRegistry registry;
        FakeAnimatedListState oldList, newList;
        QCOMPARE(registry.state(ListKey::folderList), nullptr);

        registry.attach(ListKey::folderList, &oldList);
        registry.attach(ListKey::folderList, &newList); // rebuilt before the old one went
        // The old list leaves after the new one has taken over its key. detach is given the state
        // as well as the key, so this late call must not clear the entry of newList.
        registry.detach(ListKey::folderList, &oldList);
        QCOMPARE(registry.state(ListKey::folderList), &newList);
        QCOMPARE(registry.state(ListKey::tagList), nullptr);

        registry.detach(ListKey::folderList, &newList);
        QCOMPARE(registry.state(ListKey::folderList), nullptr);
    }
};

TVM_TEST_MAIN(ModelConventionsTest)

} // namespace tst_model_conventions
#include "tst_model_conventions.moc"
