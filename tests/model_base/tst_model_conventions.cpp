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

Q_DECLARE_METATYPE(OrderedJson)

namespace tst_model_conventions {

namespace {

OrderedJson nested() {
    OrderedJson inner = OrderedJson::object();
    inner.insert(QStringLiteral("z"), 1).insert(QStringLiteral("a"), OrderedJson::array());
    OrderedJson list = OrderedJson::array();
    list.append(true).append(nullptr).append(QStringLiteral("x"));
    OrderedJson root = OrderedJson::object();
    root.insert(QStringLiteral("platform"), QStringLiteral("linux"))
        .insert(QStringLiteral("inner"), inner)
        .insert(QStringLiteral("list"), list)
        .insert(QStringLiteral("empty"), OrderedJson::object());
    return root;
}

template <typename Exception> QString thrownText(const std::function<void()> &action) {
    try {
        action();
    } catch (const Exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nothing thrown>");
}

} // namespace

class ModelConventionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueNotifierNotifiesOnRealChangesOnly() {
        ValueNotifier<QString> notifier(QStringLiteral("a"));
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
        auto *model = reinterpret_cast<AppModel *>(&modelSlot);
        auto *innerModel = reinterpret_cast<AppModel *>(&innerModelSlot);
        auto *user = reinterpret_cast<User *>(&userSlot);

        QWidget outside;
        AppModelScope appScope(model);
        auto *page = new QWidget;
        appScope.setChild(page);
        auto *userScope = new UserScope(user, page);
        auto *dialog = new QDialog(userScope); // a window, still inside the scopes
        auto *field = new QWidget(dialog);
        auto *innerScope = new AppModelScope(innerModel, page);
        auto *innerChild = new QWidget(innerScope);

        QCOMPARE(AppModelScope::of(field), model);
        QCOMPARE(UserScope::of(field), user);
        QCOMPARE(AppModelScope::of(page), model);
        QCOMPARE(UserScope::of(page), static_cast<User *>(nullptr));
        QCOMPARE(AppModelScope::of(innerChild), innerModel);
        QCOMPARE(AppModelScope::of(&outside), static_cast<AppModel *>(nullptr));
        QCOMPARE(page->parentWidget(), &appScope);
    }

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
        QTest::newRow("escapes")
            << OrderedJson(QStringLiteral("a\"b\\c\nd\te\x01 é €"))
            << QByteArray("\"a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9 \xe2\x82\xac\"")
            << QByteArray("\"a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9 \xe2\x82\xac\"");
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

    void orderedJsonInsertReplacesInPlaceAndRemoves() {
        OrderedJson object = nested();
        object.insert(QStringLiteral("platform"), QStringLiteral("windows"));
        QVERIFY(object.remove(QStringLiteral("inner")));
        QVERIFY(!object.remove(QStringLiteral("inner")));
        QCOMPARE(object.keys(), (QStringList{QStringLiteral("platform"), QStringLiteral("list"),
                                             QStringLiteral("empty")}));
        QCOMPARE(object.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
    }

    void firstResultOfAProgressRun() {
        const auto failure = std::make_exception_ptr(CoreLibError(QStringLiteral("locked")));
        QVERIFY(convertFirstResult<int>(ProgressRun::ofError(failure)).hasError());

        const auto run = ProgressRun::ofValue({std::any(7), std::any(QStringLiteral("second"))});
        QCOMPARE(convertFirstResult<int>(run).value(), 7);
        // A result of another type is an error, not a crash.
        QVERIFY(convertFirstResult<QString>(run).hasError());
        QVERIFY(convertFirstResult<int>(ProgressRun::ofValue({})).hasError());
    }

    void dialogResultBecomesValueOrBanner() {
        FakeBannerPresenter banner;
        const auto doubled = [](const int &v) { return v * 2; };

        QCOMPARE(handleDialogResult(std::optional<Result<int>>(), banner, doubled), std::nullopt);
        QCOMPARE(handleDialogResult(std::optional(Result<int>::ofValue(4)), banner, doubled),
                 std::optional<int>(8));
        const auto failed = Result<int>::ofError(
            std::make_exception_ptr(CoreLibError(QStringLiteral("The folder is locked"))));
        QCOMPARE(handleDialogResult(std::optional(failed), banner, doubled), std::nullopt);
        QCOMPARE(banner.errors, QStringList{QStringLiteral("The folder is locked")});
    }

    void listKeysAnswerTheNewestMountedList() {
        ListKeyRegistry registry;
        FakeAnimatedListState oldList, newList;
        QCOMPARE(registry.state(ListKey::folderList), nullptr);

        registry.attach(ListKey::folderList, &oldList);
        registry.attach(ListKey::folderList, &newList); // rebuilt before the old one went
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
