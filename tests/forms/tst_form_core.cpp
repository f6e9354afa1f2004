// The form pieces that talk to the core library, against the real one in a
// fresh documents folder: the folder drop-down and the new-folder dialog.
// The other choice cells (identity, list, member) are here too, beside the
// folder cell they sit with.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "colors/Themes.h"
#include "controls/DropDown.h"
#include "dialogs/NewFolderDialog.h"
#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeBannerPresenter.h"
#include "fakes/FakeToastPresenter.h"
#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "forms/ArrayFormCell.h"
#include "forms/ContactFormCell.h"
#include "forms/FolderDropDown.h"
#include "forms/FolderFormCell.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCellDecoration.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/FormLabel.h"
#include "forms/IdentityDropDown.h"
#include "forms/IdentityFormCell.h"
#include "forms/NameForm.h"
#include "forms/SingleLineField.h"
#include "forms/TextFormCell.h"
#include "icons/AppTheme.h"
#include "model/SummaryExt.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

template <typename T> QCoro::Task<T> awaited(QFuture<T> future) {
    if constexpr (std::is_void_v<T>) {
        co_await future;
    } else {
        T value = co_await future;
        co_return value;
    }
}

struct Form {
    FormKey key;
    FormBuilderForm form;
    Form() { key.attach(&form); }
    QVariant value(const QString &name) {
        form.save();
        for (const auto &[field, value] : form.values())
            if (field == name)
                return value;
        return {};
    }
};

QStringList namesOf(const QList<Summary> &folders) {
    QStringList names;
    for (const Summary &folder : folders)
        names << folder.name;
    return names;
}

} // namespace

class FormCoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir _documents;
    std::shared_ptr<ApplicationImpl> _application;
    std::shared_ptr<AccountUser> _handle;
    FakeAppNavigator _navigator;
    std::unique_ptr<User> _user;

    Summary folderWith(uint64_t bit) {
        for (const Summary &folder : _user->folders().list())
            if (folder.flags & bit)
                return folder;
        throw std::runtime_error("no such folder");
    }

    // Types a name into the new-folder dialog and presses Ok.
    void submitName(NewFolderDialog &dialog, const QString &name) {
        auto *field = tvmtest::byKey<SingleLineField>(&dialog, QStringLiteral("name-input"));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, name);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        QVERIFY(_documents.isValid());
        tvmtest::finish(awaited(CoreLib::init()));
        _application = ApplicationImpl::create(_documents.path());
        tvmtest::finish(awaited(_application->bootup(QStringLiteral("{}"))));
        _handle = AccountUserImpl::create();
        const SignInResponse response = tvmtest::finish(awaited(_handle->signUp(
            QStringLiteral("Forms"), QStringLiteral("correct horse battery"), false,
            QStringLiteral("Documents"), QStringLiteral("Archive"),
            QStringLiteral("Authenticator"), QStringLiteral("Contacts"))));
        UserServices services;
        services.navigator = &_navigator;
        _user = User::fromResponse(_handle, response, services);
    }
    void cleanupTestCase() {
        _user.reset();
        if (_handle)
            tvmtest::finish(awaited(_handle->signOut()));
        _handle.reset();
    }

    // --- folder drop-down -------------------------------------------------

    void specialFoldersStayAlone_data() {
        QTest::addColumn<quint64>("bit");
        QTest::newRow("authenticator") << quint64(SummaryExt::authenticatorBit);
        QTest::newRow("contacts") << quint64(SummaryExt::contactsBit);
    }
    void specialFoldersStayAlone() {
        QFETCH(quint64, bit);
        Form form;
        const Summary start = folderWith(bit);
        FolderDropDown::Services s;
        s.user = _user.get();
        FolderDropDown drop(QStringLiteral("folder"), start, &form.key, s);
        QCOMPARE(drop.offered().size(), 1);
        QCOMPARE(drop.offered().first().id, start.id);
        QVERIFY(!drop.dropDown()->isEnabled());
        QCOMPARE(drop.dropDown()->count(), 1);
    }

    void archivedSecretShowsFirstOwnFolder() {
        Form form;
        const Summary archive = folderWith(SummaryExt::archiveBit);
        FolderDropDown::Services s;
        s.user = _user.get();
        FolderDropDown drop(QStringLiteral("folder"), archive, &form.key, s);
        QCOMPARE(drop.dropDown()->currentText(), _user->folders().userManaged().first().name);
        QCOMPARE(form.value(QStringLiteral("folder")).value<Summary>().id, archive.id);
        // The last entry creates a folder.
        QCOMPARE(drop.dropDown()->count(), _user->folders().userManaged().size() + 1);
    }

    void createNewFolderEntry_data() {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("failed") << "failed";
        QTest::newRow("created") << "created";
    }
    void createNewFolderEntry() {
        QFETCH(QString, outcome);
        Form form;
        const Summary start = _user->folders().findDefaultSummary();
        Summary made;
        made.id = QUuid::createUuid();
        made.name = QStringLiteral("Made");
        FakeBannerPresenter banner;
        FakeToastPresenter toast;
        QList<Summary> visited;
        FolderDropDown::Services s;
        s.user = _user.get();
        s.banner = &banner;
        s.toast = &toast;
        s.goToFolder = [&](const Summary &folder) { visited << folder; };
        s.openNewFolder = [&](QWidget *) -> QCoro::Task<std::optional<Result<Summary>>> {
            if (outcome == QLatin1String("cancelled"))
                co_return std::nullopt;
            if (outcome == QLatin1String("failed"))
                co_return Result<Summary>::ofError(
                    std::make_exception_ptr(std::runtime_error("The folder could not be made.")));
            co_return Result<Summary>::ofValue(made);
        };
        FolderDropDown drop(QStringLiteral("folder"), start, &form.key, s);
        drop.dropDown()->pick(drop.dropDown()->count() - 1);
        QTest::qWait(20);
        if (outcome == QLatin1String("created")) {
            QTRY_COMPARE(drop.selected().id, made.id);
            QCOMPARE(form.value(QStringLiteral("folder")).value<Summary>().id, made.id);
            QCOMPARE(toast.successes, QStringList{QStringLiteral("Folder created")});
            QCOMPARE(toast.actionLabels, QStringList{QStringLiteral("OPEN")});
            toast.lastAction();
            QCOMPARE(visited.size(), 1);
            QCOMPARE(visited.first().id, made.id);
            return;
        }
        QCOMPARE(drop.selected().id, start.id);
        QCOMPARE(form.value(QStringLiteral("folder")).value<Summary>().id, start.id);
        QCOMPARE(drop.dropDown()->currentText(), start.name);
        QVERIFY(toast.successes.isEmpty());
        QCOMPARE(banner.errors.size(), outcome == QLatin1String("failed") ? 1 : 0);
    }

    // --- new-folder dialog ------------------------------------------------

    void newFolderDialogAgainstTheCore() {
        std::optional<std::optional<Result<Summary>>> ended;
        {
            NewFolderDialog first(*_user);
            connect(&first, &NewFolderDialog::finished, this,
                    [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
            first.show();
            submitName(first, QStringLiteral("Work"));
            QTRY_VERIFY(first.isCreating());
            QVERIFY(!first.isDismissible());
            QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
            QVERIFY(ended->has_value() && (*ended)->hasValue());
            QCOMPARE((*ended)->value().name, QStringLiteral("Work"));
        }
        for (const QString &taken : {QStringLiteral("work"), QStringLiteral("WORK")}) {
            ended.reset();
            NewFolderDialog again(*_user);
            connect(&again, &NewFolderDialog::finished, this,
                    [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
            again.show();
            submitName(again, taken);
            QTRY_COMPARE(again.form()->errors().value(QStringLiteral("name")),
                         std::optional(QStringLiteral("is taken")));
            QVERIFY(!again.isCreating());
            QVERIFY(!ended);
        }
        ended.reset();
        NewFolderDialog last(*_user);
        connect(&last, &NewFolderDialog::finished, this,
                [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
        last.show();
        submitName(last, QStringLiteral("Work 2"));
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
        QVERIFY(ended->has_value() && (*ended)->hasValue());
        QVERIFY(namesOf(_user->folders().list()).contains(QStringLiteral("Work 2")));
        QCOMPARE(namesOf(_user->folders().list()).count(QStringLiteral("Work")), 1);
    }

    void newFolderDialogCancel() {
        std::optional<std::optional<Result<Summary>>> ended;
        NewFolderDialog dialog(*_user);
        connect(&dialog, &NewFolderDialog::finished, this,
                [&](std::optional<Result<Summary>> r) { ended = std::move(r); });
        dialog.show();
        const qsizetype before = _user->folders().list().size();
        QTest::mouseClick(tvmtest::byKey<QPushButton>(&dialog, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        QVERIFY(ended.has_value());
        QVERIFY(!ended->has_value());
        QCOMPARE(_user->folders().list().size(), before);
    }

    // --- the other choice cells ------------------------------------------

    void identityCell() {
        Form form;
        IdentityFormCell editable(&form.key, IdentityKind::passport, false);
        QVERIFY(editable.formLabel());
        editable.dropDown()->dropDown()->pick(1);
        QTRY_COMPARE(form.value(QStringLiteral("idKind")).value<IdentityKind>(),
                     IdentityKind::idCard);
        QCOMPARE(editable.dropDown()->dropDown()->count(), 7);

        Form other;
        IdentityFormCell readOnly(&other.key, IdentityKind::taxNumber, true);
        QVERIFY(!readOnly.formLabel());
        QVERIFY(readOnly.decoration()->decoration().first);
        QVERIFY(!readOnly.dropDown()->dropDown()->isEnabled());
    }

    void arrayCellNamesAndChanges() {
        Form form;
        QStringList names;
        QList<ArrayFormCell::ChangeCallback> callbacks;
        ArrayFormCell cell(
            QStringLiteral("tel"), &form.key, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
            [&](const QString &child, int, int, const QVariant &, ArrayFormCell::ChangeCallback cb) {
                names << child;
                callbacks << cb;
                return new QLabel(child);
            },
            0);
        QCOMPARE(names, (QStringList{"tel_0", "tel_1", "tel_2"}));
        callbacks[1](QStringLiteral("two"));
        QCOMPARE(form.value(QStringLiteral("tel")).toStringList(),
                 (QStringList{"1", "two", "3"}));
        // None leaves the item but still writes the list.
        form.form.field(QStringLiteral("tel"))->didChange(QVariantList{});
        callbacks[0](QVariant());
        QCOMPARE(form.value(QStringLiteral("tel")).toStringList(),
                 (QStringList{"1", "two", "3"}));
    }

    void contactCell() {
        Form form;
        ContactFormCell::Options member;
        member.name = QStringLiteral("member_0");
        member.formKey = &form.key;
        member.value = QStringLiteral("urn:tvm:member:0F8FAD5B-D9CB-469F-A165-70867728950E");
        ContactFormCell shown(member);
        QVERIFY(!form.form.field(QStringLiteral("member_0")));
        QVERIFY(shown.findChild<QLabel *>(QStringLiteral("member-reference")));

        ContactFormCell::Options text = member;
        text.value = QStringLiteral("Alice");
        ContactFormCell plain(text);
        QCOMPARE(form.value(QStringLiteral("member_0")).toString(), QStringLiteral("Alice"));
    }
};

QTEST_MAIN(FormCoreTest)
#include "tst_form_core.moc"
