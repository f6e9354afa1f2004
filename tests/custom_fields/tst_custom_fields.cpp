// Custom fields as values, the state every secret form shares, the
// custom-field section in its presentations (with our own drag reordering),
// the read-only menus and the field dialogs, offscreen. File rows, MIME
// guesses and web-address checks go to the real core library.
#include "Awaited.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "colors/Themes.h"
#include "controls/AppIconButton.h"
#include "controls/AppMenu.h"
#include "controls/CheckboxLabel.h"
#include "controls/InfoPair.h"
#include "controls/RadioMenuTile.h"
#include "ffi/CoreLib.h"
#include "forms/FormCell.h"
#include "forms/FormKey.h"
#include "forms/FormWidget.h"
#include "forms/NameForm.h"
#include "forms/SingleLineField.h"
#include "helpers/AppClipboard.h"
#include "helpers/FormatBytes.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizationsScope.h"
#include "secret_forms/dialogs/ChooseFieldTypeDialog.h"
#include "secret_forms/dialogs/FileInfoDialog.h"
#include "secret_forms/dialogs/ImagePanZoomView.h"
#include "secret_forms/dialogs/ImagePreviewDialog.h"
#include "secret_forms/fields/AddFieldButton.h"
#include "secret_forms/fields/CustomField.h"
#include "secret_forms/fields/FileMetaData.h"
#include "secret_forms/fields/ReadOnlyFields.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"
#include "secret_forms/fields/SecretFormEditActions.h"
#include "secret_forms/fields/SecretFormState.h"
#include "secret_forms/fields/UserDataFields.h"
#include "secret_forms/fields/UserFieldItem.h"
#include "secret_forms/fields/UserFieldsEditor.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <stdexcept>

#include "TestEntries.h"

Q_DECLARE_METATYPE(FieldType)

namespace tst_custom_fields {

namespace {

using tvmtest::awaited;
using tvmtest::byKey;
using tvmtest::finish;

struct TestRecord {
    QStringList tags;
    uint32_t flags = 0;
    UserData userData;
};

// The smallest secret form: nothing but the shared state, its section and,
// when editable, the add-field button and verify checkbox.
class TestSecretForm : public FormWidget<TestRecord>, public SecretFormState {
public:
    TestSecretForm(FormKey *key, std::optional<TestRecord> initial, bool readOnly,
                   SubmitHandler onSubmit = {})
        : FormWidget(options(key, readOnly), initial, std::move(onSubmit)),
          SecretFormState(static_cast<FormWidgetState &>(*this)) {
        initTags(initial ? std::optional(initial->tags) : std::nullopt);
        initUserData(initial ? std::optional(initial->userData) : std::nullopt);
        initFlags(initial ? std::optional(initial->flags) : std::nullopt);
        section = getUserDataFields(Summary{}, QUuid::createUuid(), readOnly,
                                    initial ? std::optional(initial->userData) : std::nullopt,
                                    [this] { onTextFieldSubmitted(); });
        cellsLayout()->addWidget(section);
        if (!readOnly) {
            actions = getEditActions();
            cellsLayout()->addWidget(actions);
        }
    }

    QCoro::Task<bool> validate() override { return validateCustomFields(); }
    Validators getStateValidators() override { return {{QStringLiteral("tags"), tagsValidator()}}; }

    UserDataFields *section = nullptr;
    SecretFormEditActions *actions = nullptr;

protected:
    QCoro::Task<TestRecord> getFormDataType(FormData) override {
        TestRecord record;
        record.tags = tags();
        record.flags = flags();
        record.userData = co_await buildUserData(std::nullopt);
        co_return record;
    }

private:
    static Options options(FormKey *key, bool readOnly) {
        Options o;
        o.formKey = key;
        o.readOnly = readOnly;
        return o;
    }
};

SecretRow row(const QString &label, Secret secret,
              std::optional<QString> id = QStringLiteral("id-1")) {
    SecretRow r;
    r.id = std::move(id);
    r.meta.label = label;
    r.meta.lastUpdated = QStringLiteral("2020-01-01T00:00:00.000Z");
    r.meta.flags = 3;
    r.meta.tags = {QStringLiteral("old")};
    r.secret = std::move(secret);
    return r;
}

SecretRow noteRow(const QString &label, const QString &text) {
    return row(label, Secret(Secret_Note{text, {}}));
}

QByteArray checksumBytes() {
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i * 7 + 1));
    return bytes;
}

SecretRow fileRow(const QString &mime) {
    Secret_File file;
    file.name = QStringLiteral("photo.png");
    file.mime = mime;
    file.checksum = checksumBytes();
    file.size = 1234;
    return row(QStringLiteral("Photo"), Secret(file));
}

QStringList keysOf(const QList<PopupMenuCallback> &items) {
    QStringList keys;
    for (const PopupMenuCallback &item : items)
        keys << item.itemBuilder().key;
    return keys;
}

QStringList labelsOf(const CustomFieldList &fields) {
    QStringList labels;
    for (const auto &field : fields)
        labels << field->label();
    return labels;
}

TestRecord recordWith(std::vector<SecretRow> rows) {
    TestRecord record;
    record.userData.fields = std::move(rows);
    return record;
}

} // namespace

class CustomFieldsTest : public QObject {
    Q_OBJECT

    QTemporaryDir _documents;
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private Q_SLOTS:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        AppTheme::apply(QStringLiteral("light"), Themes::lightTheme());
        QVERIFY(_documents.isValid());
        finish(awaited(CoreLib::init()));
    }

    // --- the field as a value ---------------------------------------------

    void update_data() {
        QTest::addColumn<SecretRow>("stored");
        QTest::addColumn<QString>("typed"); // none: the value is not edited
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("linkLabel");
        QTest::addColumn<QString>("linkTitle");
        QTest::addColumn<bool>("sameRow");

        QTest::newRow("note") << noteRow(QStringLiteral("Memo"), QStringLiteral("old"))
                              << QStringLiteral("  word  ") << true << QStringLiteral("word")
                              << QString() << QString() << false;
        Secret_Link link{QStringLiteral("https://old.example"),
                         QStringLiteral("Label"),
                         QStringLiteral("Title"),
                         {}};
        QTest::newRow("link with label and title")
            << row(QStringLiteral("Site"), Secret(link)) << QStringLiteral(" https://new.example ")
            << true << QStringLiteral("https://new.example") << QStringLiteral("Label")
            << QStringLiteral("Title") << false;
        QTest::newRow("password with blanks")
            << row(QStringLiteral("PIN"), Secret(Secret_Password{QStringLiteral("x"), {}, {}}))
            << QStringLiteral("  p w  ") << true << QStringLiteral("  p w  ") << QString()
            << QString() << false;
        QTest::newRow("file unchanged")
            << fileRow(QStringLiteral("image/png")) << QString() << false
            << QStringLiteral("photo.png") << QString() << QString() << true;
        QTest::newRow("file changed to a path")
            << fileRow(QStringLiteral("image/png")) << QStringLiteral("scan.txt") << true
            << QStringLiteral("scan.txt") << QString() << QString() << false;
    }
    void update() {
        QFETCH(SecretRow, stored);
        QFETCH(QString, typed);
        QFETCH(bool, edit);
        QFETCH(QString, value);
        QFETCH(QString, linkLabel);
        QFETCH(QString, linkTitle);
        QFETCH(bool, sameRow);
        auto field = CustomField::getField(stored);
        QString path;
        if (edit && stored.secret->is<Secret_File>()) {
            path = _documents.filePath(typed);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("scanned");
            file.close();
            field->setValue(QStringLiteral(" ") + path + QStringLiteral(" "));
        } else if (edit) {
            field->setValue(typed);
        }
        const SecretRow saved = finish(field->update());
        QCOMPARE(saved.id, stored.id);
        QCOMPARE(saved.meta.label, stored.meta.label);
        if (sameRow) {
            QCOMPARE(saved, stored);
            return;
        }
        // Fresh metadata: no flags, tags or favourite, a new time.
        QCOMPARE(saved.meta.flags, 0u);
        QVERIFY(saved.meta.tags.empty());
        QVERIFY(saved.meta.lastUpdated != stored.meta.lastUpdated);
        QVERIFY(saved.meta.lastUpdated.endsWith(QLatin1Char('Z')));
        const Secret &secret = *saved.secret;
        if (const auto *note = secret.as<Secret_Note>()) {
            QCOMPARE(note->text, value);
            QCOMPARE(saved.meta.kind, SecretType::note);
        } else if (const auto *l = secret.as<Secret_Link>()) {
            QCOMPARE(l->url, value);
            QCOMPARE(l->label.value_or(QString()), linkLabel);
            QCOMPARE(l->title.value_or(QString()), linkTitle);
            QCOMPARE(saved.meta.kind, SecretType::link);
        } else if (const auto *p = secret.as<Secret_Password>()) {
            QCOMPARE(p->password, value);
            QCOMPARE(saved.meta.kind, SecretType::password);
        } else if (const auto *f = secret.as<Secret_File>()) {
            QCOMPARE(f->name, value);
            QCOMPARE(f->path.value_or(QString()), path);
            // The core library fills the checksum in when it stores the file.
            QCOMPARE(f->checksum, QByteArray(32, '\0'));
            QCOMPARE(f->mime, QStringLiteral("text/plain"));
            QCOMPARE(saved.meta.kind, SecretType::file);
        } else {
            QFAIL("unexpected variant");
        }
    }

    void fieldNamesAutoFocusAndLabels() {
        auto first = CustomField::newCustomField(QStringLiteral("A"), FieldType::Link);
        auto second = CustomField::newCustomField(QStringLiteral("B"), FieldType::Attachment);
        const auto number = [](const CustomField &f) {
            return f.fieldName().mid(QStringLiteral("custom_field_").size()).toLongLong();
        };
        QVERIFY(first->fieldName().startsWith(QStringLiteral("custom_field_")));
        QCOMPARE(number(*second), number(*first) + 1);
        QCOMPARE(first->getFieldValue(), QString());
        QCOMPARE(second->getFieldValue(), QString());
        QVERIFY(first->getAutoFocus());
        QVERIFY(!first->getAutoFocus());
        QCOMPARE(first->toString(), QStringLiteral("CustomField {type = FieldType.Link}"));

        // A renamed stored field is saved without an id.
        auto stored = CustomField::getField(noteRow(QStringLiteral("Old"), QStringLiteral("t")));
        stored->setLabel(QStringLiteral("New"));
        const SecretRow saved = finish(stored->update());
        QVERIFY(!saved.id);
        QCOMPARE(saved.meta.label, QStringLiteral("New"));
        QCOMPARE(saved.secret->as<Secret_Note>()->text, QStringLiteral("t"));
    }

    void badRows() {
        // A stored row of another variant: a clear failure, not a crash.
        const SecretRow card = row(QStringLiteral("Card"), Secret(Secret_Card{}));
        try {
            CustomField::getField(card);
            QFAIL("no failure");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("unsupported secret type found in user field"));
        }
        // In a form it is shown and kept: the other fields work, and the form
        // refuses to save rather than drop the row.
        FormKey cardKey;
        TestRecord record = recordWith({noteRow(QStringLiteral("a"), QStringLiteral("1")), card});
        bool submitted = false;
        TestSecretForm editable(&cardKey, record, false,
                                [&](TestRecord) -> QCoro::Task<std::optional<bool>> {
                                    submitted = true;
                                    co_return true;
                                });
        QCOMPARE(editable.userDataError(),
                 QStringLiteral("unsupported secret type found in user field"));
        QCOMPARE(editable.customFields().size(), size_t(1));
        QVERIFY(byKey<QWidget>(&editable, QStringLiteral("custom-fields:error")));
        QVERIFY(!finish(editable.submit()));
        QVERIFY(!submitted);
        QCOMPARE(editable.errors().value(QStringLiteral("custom-fields")),
                 editable.userDataError());
        FormKey viewKey;
        TestSecretForm view(&viewKey, record, true);
        QVERIFY(byKey<QWidget>(&view, QStringLiteral("custom-fields:error")));
        QVERIFY(byKey<FormCell>(&view, QStringLiteral("custom-field:0")));

        // A changed attachment that is not a regular file fails the
        // collection of the fields.
        FormKey key;
        TestSecretForm form(&key, recordWith({fileRow(QStringLiteral("image/png"))}), false);
        form.valueChanged(form.customFields().front()->fieldName(), _documents.path());
        QCOMPARE(tvmtest::failureOf(form.getCustomFields()), QStringLiteral("not a regular file"));
    }

    // --- the shared state --------------------------------------------------

    void initialState_data() {
        QTest::addColumn<uint32_t>("flags");
        QTest::addColumn<bool>("verify");
        QTest::newRow("2") << 2u << false;
        QTest::newRow("3") << 3u << true;
    }
    void initialState() {
        QFETCH(uint32_t, flags);
        QFETCH(bool, verify);
        FormKey key;
        TestRecord record = recordWith({noteRow(QStringLiteral("A"), QStringLiteral("a"))});
        record.flags = flags;
        record.tags = {QStringLiteral("work")};
        TestSecretForm form(&key, record, false);
        QCOMPARE(form.verify(), verify);
        QCOMPARE(form.flags(), verify ? 1u : 0u);
        QCOMPARE(form.tags(), record.tags);
        QCOMPARE(form.userData(), record.userData);
        QCOMPARE(form.customFields().size(), size_t(1));
        // Stored fields leave the focus to the form; a new one takes it.
        QVERIFY(!form.customFields().front()->getAutoFocus());
        FormKey blankKey;
        TestSecretForm blank(&blankKey, std::nullopt, false);
        QVERIFY(!blank.verify());
        QVERIFY(blank.tags().isEmpty());
        QVERIFY(blank.customFields().empty());
    }

    void tagsValidatorAddsPendingText() {
        FormKey key;
        TestSecretForm form(&key, std::nullopt, false);
        form.setTags({QStringLiteral("a")});
        const auto validator = form.tagsValidator();
        QCOMPARE(finish(validator(QVariant(QString()))), std::optional<QString>());
        QCOMPARE(form.tags(), QStringList{QStringLiteral("a")});
        QCOMPARE(finish(validator(QVariant(QStringLiteral("b, c")))), std::optional<QString>());
        QCOMPARE(form.tags(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    void validate_data() {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank note") << FieldType::Note << "   "
                                    << "is required";
        QTest::newRow("note") << FieldType::Note << "text"
                              << "";
        QTest::newRow("blank password") << FieldType::Password << " "
                                        << "is required";
        QTest::newRow("password with blanks") << FieldType::Password << " pw "
                                              << "";
        QTest::newRow("empty attachment") << FieldType::Attachment << ""
                                          << "is required";
        QTest::newRow("empty link") << FieldType::Link << ""
                                    << "must be a valid URL";
        QTest::newRow("rejected link") << FieldType::Link << "not a link"
                                       << "must be a valid URL";
        QTest::newRow("link") << FieldType::Link << "https://example.com/a"
                              << "";
    }
    void validate() {
        QFETCH(FieldType, type);
        QFETCH(QString, value);
        QFETCH(QString, message);
        FormKey key;
        TestSecretForm form(&key, std::nullopt, false);
        auto field = CustomField::newCustomField(QStringLiteral("F"), type);
        form.addCustomField(field);
        form.valueChanged(field->fieldName(), value);
        const bool valid = finish(form.validateCustomFields());
        QCOMPARE(valid, message.isEmpty());
        QCOMPARE(form.errors().value(field->fieldName()).value_or(QString()), message);
    }

    void twoInvalidFieldsInOnePass() {
        FormKey key;
        bool submitted = false;
        TestRecord received;
        TestSecretForm form(&key, std::nullopt, false,
                            [&](TestRecord record) -> QCoro::Task<std::optional<bool>> {
                                submitted = true;
                                received = std::move(record);
                                co_return true;
                            });
        auto note = CustomField::newCustomField(QStringLiteral("N"), FieldType::Note);
        auto link = CustomField::newCustomField(QStringLiteral("L"), FieldType::Link);
        form.addCustomField(note);
        form.addCustomField(link);
        form.valueChanged(link->fieldName(), QStringLiteral("nope"));
        QVERIFY(!finish(form.submit()));
        QVERIFY(!submitted);
        QCOMPARE(form.errors().value(note->fieldName()), QStringLiteral("is required"));
        QCOMPARE(form.errors().value(link->fieldName()), QStringLiteral("must be a valid URL"));
        // The cells show their messages.
        auto *cell = byKey<FormCell>(&form, QStringLiteral("custom-field:1"));
        QVERIFY(cell->findChild<QLabel *>() != nullptr);

        // Mended values submit; the record carries the rows in order.
        form.valueChanged(note->fieldName(), QStringLiteral(" text "));
        form.valueChanged(link->fieldName(), QStringLiteral("https://example.com"));
        QVERIFY(finish(form.submit()));
        QVERIFY(submitted);
        QCOMPARE(received.userData.fields.size(), size_t(2));
        QCOMPARE(received.userData.fields[0].secret->as<Secret_Note>()->text,
                 QStringLiteral("text"));
        QCOMPARE(received.userData.fields[1].secret->as<Secret_Link>()->url,
                 QStringLiteral("https://example.com"));
        QVERIFY(!received.userData.comment);
    }

    // --- the section --------------------------------------------------------

    void reorderThroughCallback_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0 to 2") << 0 << 2 << QStringList{"b", "a", "c"};
        QTest::newRow("2 to 0") << 2 << 0 << QStringList{"c", "a", "b"};
    }
    void reorderThroughCallback() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        FormKey key;
        TestSecretForm form(
            &key, recordWith({noteRow("a", "1"), noteRow("b", "2"), noteRow("c", "3")}), false);
        form.editModeChanged(true);
        form.reorder(from, to);
        QCOMPARE(labelsOf(form.customFields()), expected);
        QVERIFY(form.editMode());
        // The rows follow, with their keys in the new order.
        auto *editor = form.section->editor();
        QCOMPARE(editor->items().size(), 3);
        QCOMPARE(byKey<FormCell>(&form, QStringLiteral("custom-field:0"))->labelText(),
                 expected.first());
    }

    void reorderByDragging_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first between b and c") << 0 << 2 << QStringList{"b", "a", "c"};
        QTest::newRow("first below the last") << 0 << 3 << QStringList{"b", "c", "a"};
        QTest::newRow("last to the front") << 2 << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("onto itself") << 1 << 1 << QStringList{"a", "b", "c"};
    }
    void reorderByDragging() {
        QFETCH(int, from);
        QFETCH(int, gap);
        QFETCH(QStringList, expected);
        FormKey key;
        TestSecretForm form(
            &key, recordWith({noteRow("a", "1"), noteRow("b", "2"), noteRow("c", "3")}), false);
        // Typed values survive the moves.
        for (const auto &field : form.customFields())
            form.valueChanged(field->fieldName(), field->label() + QStringLiteral("-typed"));
        form.resize(600, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(byKey<AppIconButton>(&form, QStringLiteral("custom-fields:edit")),
                          Qt::LeftButton);
        QTRY_VERIFY(form.editMode());
        UserFieldsEditor *editor = form.section->editor();
        QTRY_VERIFY(editor && editor->isVisible());
        const QList<UserFieldItem *> rows = editor->items();
        QCOMPARE(rows.size(), 3);
        // Press on the row's label, away from its buttons.
        UserFieldItem *source = rows[from];
        const QPoint press(source->width() / 3, source->height() / 2);
        const int y = gap < 3 ? rows[gap]->y() + 2 : rows[2]->geometry().bottom() - 1;
        // The events go where a real press would: to the widget under it,
        // which keeps the moves while the button is down.
        QWidget *pressed = source->childAt(press) ? source->childAt(press) : source;
        const auto at = [pressed, editor](int x, int yInEditor) {
            return pressed->mapFrom(editor, QPoint(x, yInEditor));
        };
        const QPoint start = pressed->mapFrom(source, press);
        const QPoint startInEditor = source->mapTo(editor, press);
        QTest::mousePress(pressed, Qt::LeftButton, {}, start);
        QTest::mouseMove(pressed,
                         at(startInEditor.x(), startInEditor.y() + (gap > from ? 10 : -10)));
        QTest::mouseMove(pressed, at(startInEditor.x(), y));
        QVERIFY(editor->isDragging());
        QVERIFY(editor->dropIndicator()->isVisible());
        QCOMPARE(editor->dropGap(), gap);
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, at(startInEditor.x(), y));
        QVERIFY(!editor->isDragging() || !editor->isVisible());
        QTRY_COMPARE(labelsOf(form.customFields()), expected);
        for (const auto &field : form.customFields())
            QCOMPARE(field->value(), field->label() + QStringLiteral("-typed"));
        QVERIFY(form.editMode());
    }

    // The keyboard goes in and out of reordering as the mouse does: the
    // edit button keeps the focus, and Tab reaches every row's actions and
    // drag handle. Up and Down on a handle move its row by one, the focus
    // going with it; the first row goes no higher, the last no lower.
    void reorderingByKeyboard() {
        FormKey key;
        TestSecretForm form(
            &key, recordWith({noteRow("a", "1"), noteRow("b", "2"), noteRow("c", "3")}), false);
        form.resize(600, 800);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *toggle = byKey<AppIconButton>(&form, QStringLiteral("custom-fields:edit"));
        toggle->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(toggle->hasFocus());
        QTest::keyClick(toggle, Qt::Key_Space);
        QTRY_VERIFY(form.editMode());
        const auto focusName = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QString();
        };
        QTRY_COMPARE(focusName(), QStringLiteral("custom-fields:edit"));
        QStringList reached;
        for (int step = 0; step < 12; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << focusName();
        }
        for (const char *stop :
             {"custom-field:0:actions", "custom-field:0:drag-handle", "custom-field:1:actions",
              "custom-field:1:drag-handle", "custom-field:2:drag-handle"})
            QVERIFY2(reached.contains(QLatin1String(stop)), qPrintable(reached.join(u' ')));

        auto *handle = byKey<QWidget>(&form, QStringLiteral("custom-field:0:drag-handle"));
        handle->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("custom-field:0:drag-handle"));
        const struct {
            Qt::Key key;
            QStringList labels;
            int focused;
        } moves[] = {
            {Qt::Key_Down, {"b", "a", "c"}, 1}, {Qt::Key_Down, {"b", "c", "a"}, 2},
            {Qt::Key_Down, {"b", "c", "a"}, 2}, {Qt::Key_Up, {"b", "a", "c"}, 1},
            {Qt::Key_Up, {"a", "b", "c"}, 0},   {Qt::Key_Up, {"a", "b", "c"}, 0},
        };
        for (const auto &move : moves) {
            QTest::keyClick(QApplication::focusWidget(), move.key);
            QTRY_COMPARE(labelsOf(form.customFields()), move.labels);
            QTRY_COMPARE(focusName(),
                         QStringLiteral("custom-field:%1:drag-handle").arg(move.focused));
            QVERIFY(form.editMode());
        }
        // The moved field is the one the focus stands on.
        QCOMPARE(byKey<FormCell>(&form, QStringLiteral("custom-field:0"))->labelText(),
                 QStringLiteral("a"));

        // Out again, the focus stays on the button.
        toggle = byKey<AppIconButton>(&form, QStringLiteral("custom-fields:edit"));
        toggle->setFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(toggle->hasFocus());
        QTest::keyClick(toggle, Qt::Key_Space);
        QTRY_VERIFY(!form.editMode());
        QTRY_COMPARE(focusName(), QStringLiteral("custom-fields:edit"));
    }

    void editModeEnds() {
        FormKey key;
        TestSecretForm form(&key, recordWith({noteRow("a", "1"), noteRow("b", "2")}), false);
        form.editModeChanged(true);
        form.remove(0, form.customFields().front()->fieldName());
        QVERIFY(form.editMode()); // one of several
        form.remove(0, form.customFields().front()->fieldName());
        QVERIFY(!form.editMode()); // the last one
        QVERIFY(form.section->isHidden());
        QVERIFY(!form.section->editToggle());

        form.addCustomField(CustomField::newCustomField(QStringLiteral("x"), FieldType::Note));
        form.editModeChanged(true);
        auto added = CustomField::newCustomField(QStringLiteral("y"), FieldType::Password);
        form.addCustomField(added);
        QVERIFY(!form.editMode());
        QCOMPARE(form.customFields().back(), added);
    }

    void deleteAndRenameFromTheRowMenu() {
        FormKey key;
        TestSecretForm form(&key, recordWith({noteRow("a", "1"), noteRow("b", "2")}), false);
        form.editModeChanged(true);
        // Edit mode: read-only rows with the actions and the drag handle.
        auto *cell = byKey<FormCell>(&form, QStringLiteral("custom-field:1"));
        QVERIFY(cell->isReadOnly());
        QVERIFY(byKey<QWidget>(&form, QStringLiteral("custom-field:1:actions")));
        QVERIFY(byKey<QWidget>(&form, QStringLiteral("custom-field:1:drag-handle")));
        // The menu's Delete reads in the error colour, Rename does not.
        form.show();
        QTest::mouseClick(byKey<QWidget>(&form, QStringLiteral("custom-field:1:actions")),
                          Qt::LeftButton);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QMenu *menu = AppMenu::shownMenu();
        const QImage drawn = menu->grab().toImage();
        const auto reddish = [&](const char *key) {
            const QRect row =
                menu->actionGeometry(menu->findChild<QAction *>(QString::fromLatin1(key)));
            int count = 0;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= row.right(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    count += c.red() > 140 && c.green() < 90 && c.blue() < 90;
                }
            return count;
        };
        QVERIFY(reddish("custom-field:1:delete") > 10);
        QCOMPARE(reddish("custom-field:1:rename"), 0);
        menu->hide();
        QTRY_VERIFY(!AppMenu::shownMenu());

        auto renamed = form.customFields().front();
        form.rename(renamed, QStringLiteral("Renamed"));
        QCOMPARE(byKey<FormCell>(&form, QStringLiteral("custom-field:0"))->labelText(),
                 QStringLiteral("Renamed"));
        QVERIFY(!renamed->row().id);
    }

    void passwordInEditMode() {
        FormKey key;
        TestSecretForm form(
            &key, recordWith({row("PIN", Secret(Secret_Password{QStringLiteral("1234"), {}, {}}))}),
            false);
        QVERIFY(byKey<QWidget>(&form, QStringLiteral("custom-field:0"))
                    ->findChild<QWidget *>(QStringLiteral("view-toggle")));
        form.editModeChanged(true);
        // Process the deferred removal of the old cell.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *cell = byKey<QWidget>(&form, QStringLiteral("custom-field:0"));
        QVERIFY(!cell->findChild<QWidget *>(QStringLiteral("view-toggle")));
        QVERIFY(cell->findChild<QWidget *>(QStringLiteral("custom-field:0:actions")));
    }

    void presentations() {
        // Read-only without fields: nothing; with fields: the cells, no title.
        FormKey roKey;
        TestSecretForm empty(&roKey, recordWith({}), true);
        QVERIFY(empty.section->isHidden());
        FormKey key;
        TestSecretForm readOnly(&key, recordWith({noteRow("a", "1")}), true);
        QVERIFY(!readOnly.section->editToggle());
        QVERIFY(byKey<FormCell>(&readOnly, QStringLiteral("custom-field:0"))->isReadOnly());
        QVERIFY(!readOnly.actions);
        // Editable without fields: only the add-field button below.
        FormKey editKey;
        TestSecretForm editable(&editKey, std::nullopt, false);
        QVERIFY(editable.section->isHidden());
        QVERIFY(byKey<AddFieldButton>(&editable, QStringLiteral("secret:add-field")));
        // Editable with fields: the title with the toggle, editable cells.
        editable.addCustomField(CustomField::newCustomField("n", FieldType::Note));
        QVERIFY(editable.section->editToggle());
        QVERIFY(!byKey<FormCell>(&editable, QStringLiteral("custom-field:0"))->isReadOnly());
    }

    void newFieldReachesOnlyItsForm() {
        FormKey keyA, keyB;
        TestSecretForm a(&keyA, std::nullopt, false);
        TestSecretForm b(&keyB, std::nullopt, false);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(&a);
        layout->addWidget(&b);
        for (TestSecretForm *form : {&a, &b})
            form->actions->setFieldOpener(
                [](QWidget *) -> QCoro::Task<std::shared_ptr<CustomField>> {
                    co_return CustomField::newCustomField(QStringLiteral("Scan"),
                                                          FieldType::Attachment);
                });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseClick(byKey<AddFieldButton>(&b, QStringLiteral("secret:add-field")),
                          Qt::LeftButton);
        QTRY_COMPARE(b.customFields().size(), size_t(1));
        QTest::qWait(20);
        QVERIFY(a.customFields().empty());
        QCOMPARE(b.customFields().front()->label(), QStringLiteral("Scan"));
        layout->removeWidget(&a);
        layout->removeWidget(&b);
        a.setParent(nullptr);
        b.setParent(nullptr);
    }

    void verifyCheckbox() {
        FormKey key;
        TestSecretForm form(&key, std::nullopt, false);
        QVERIFY(!form.verify());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.actions->verifyCheckbox()->checkbox(), Qt::LeftButton);
        QTRY_VERIFY(form.verify());
        QCOMPARE(form.flags(), 1u);
    }

    // --- menus -------------------------------------------------------------

    void attachmentMenu_data() {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("viewImage");
        QTest::newRow("image/png") << "image/png" << true;
        QTest::newRow("image/heic") << "image/heic" << true;
        QTest::newRow("application/pdf") << "application/pdf" << false;
        QTest::newRow("IMAGE/PNG") << "IMAGE/PNG" << false;
        QTest::newRow("image/svg+xml") << "image/svg+xml" << false;
    }
    void attachmentMenu() {
        QFETCH(QString, mime);
        QFETCH(bool, viewImage);
        QWidget context;
        auto field = CustomField::getField(fileRow(mime));
        const auto items =
            getReadOnlyPopupMenuItems(&context, nullptr, field, QUuid::createUuid(), Summary{});
        QStringList expected{"view-secret:file-download", "view-secret:copy-value",
                             "view-secret:copy-label", "view-secret:copy-both",
                             "view-secret:file-copy-checksum"};
        if (viewImage)
            expected << "view-secret:file-view-image";
        expected << "view-secret:file-get-info";
        QCOMPARE(keysOf(items), expected);
        if (mime == QLatin1String("image/png")) {
            QStringList texts;
            for (const PopupMenuCallback &item : items)
                texts << item.itemBuilder().text;
            QCOMPARE(texts, (QStringList{"Download", "Copy value", "Copy label", "Copy both",
                                         "Copy checksum", "View image", "Get info"}));
        }
    }

    void copies() {
        QWidget context;
        auto colour =
            CustomField::getField(noteRow(QStringLiteral("Colour"), QStringLiteral("blue")));
        const auto items =
            getReadOnlyPopupMenuItems(&context, nullptr, colour, QUuid::createUuid(), Summary{});
        QCOMPARE(keysOf(items), (QStringList{"view-secret:copy-value", "view-secret:copy-label",
                                             "view-secret:copy-both"}));
        AppClipboard &clipboard = AppClipboard::instance();
        PopupMenuCallback::run(items, QVariant(2));
        QTRY_COMPARE(clipboard.getText(), QStringLiteral("Colour=blue"));
        PopupMenuCallback::run(items, QVariant(1));
        QTRY_COMPARE(clipboard.getText(), QStringLiteral("Colour"));

        // The checksum of 32 bytes: 64 lower-case hexadecimal digits.
        auto file = CustomField::getField(fileRow(QStringLiteral("image/png")));
        const auto fileItems = getFilePopupMenuItems(
            &context, FileMetaData::fromFile(*file->row().secret->as<Secret_File>()));
        PopupMenuCallback::run(fileItems, QVariant(0));
        QTRY_COMPARE(clipboard.getText(), QString::fromLatin1(checksumBytes().toHex()));
        QCOMPARE(clipboard.getText().size(), 64);
        QVERIFY(getFilePopupMenuItems(&context, std::nullopt).isEmpty());

        // A date copy without a date copies the empty text.
        const auto date = copyValueMenuDate(&context, std::nullopt,
                                            [](const QDateTime &) { return QStringLiteral("x"); });
        PopupMenuCallback::run({date}, QVariant(0));
        QTRY_COMPARE(clipboard.getText(), QString());
        clipboard.clearPendingSecrets();
    }

    void undecodableImage() {
        // HEIC and AVIF have no reader here: the preview refuses, it does not
        // open empty.
        QVERIFY(ImagePreviewDialog::decode(QByteArray("not an image")).isNull());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QCOMPARE(ImagePreviewDialog::decode(png).size(), QSize(4, 4));
        QCOMPARE(tvmtest::failureOf(openFileImageDialog(FileMetaData{}, QByteArray("x"))),
                 ImagePreviewDialog::undecodableMessage());
    }

    void imagePansAndZooms() {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ImagePanZoomView view(image);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Fitted and centred at first.
        QCOMPARE(view.scale(), 0.5);
        QCOMPARE(view.offset(), QPointF(0, 50));
        // The wheel zooms around the pointer: the image point under it stays.
        const QPointF pointer(50, 100);
        const QPointF before = (pointer - view.offset()) / view.scale();
        QWheelEvent wheel(pointer, view.mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        QCOMPARE(view.scale(), 0.5 * ImagePanZoomView::wheelStep);
        QCOMPARE((pointer - view.offset()) / view.scale(), before);
        // A drag moves the image with the pointer.
        const QPointF offset = view.offset();
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(&view, QPoint(130, 90));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(130, 90));
        QCOMPARE(view.offset(), offset + QPointF(30, -10));
    }

    // --- dialogs -------------------------------------------------------------

    void fieldTypeChooser() {
        ChooseFieldTypeDialog dialog(false);
        QSignalSpy finished(&dialog, &ChooserFrame::finished);
        dialog.resize(400, 400);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.fieldType(), FieldType::Note);
        QTest::mouseClick(
            byKey<RadioMenuTile>(&dialog, QStringLiteral("secret:add-field:attachment")),
            Qt::LeftButton);
        QCOMPARE(dialog.fieldType(), FieldType::Attachment);
        dialog.setFocus();
        QTest::keyClick(&dialog, Qt::Key_Return);
        // Enter moves on to the label instead of closing.
        QCOMPARE(dialog.step(), ChooseFieldTypeDialog::Step::ChooseLabel);
        QCOMPARE(finished.count(), 0);
        auto *field = byKey<SingleLineField>(&dialog, QStringLiteral("name-input"));
        // The label field has the focus: what the person types goes there.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        // An empty label is refused.
        QTest::mouseClick(byKey<QPushButton>(&dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(finished.count(), 0);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Scan"));
        // Enter submits the label, once.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(finished.count(), 1);
        QTest::qWait(20);
        QCOMPARE(finished.count(), 1);
        const auto made = finished.first().first().value<std::shared_ptr<CustomField>>();
        QVERIFY(made);
        QCOMPARE(made->type(), FieldType::Attachment);
        QCOMPARE(made->label(), QStringLiteral("Scan"));
        QCOMPARE(made->value(), QString());
        QVERIFY(made->row().secret->is<Secret_File>());
    }

    void fileInfo_data() {
        QTest::addColumn<quint64>("size");
        QTest::addColumn<QString>("shown");
        QTest::newRow("999") << quint64(999) << QStringLiteral("999 bytes");
        QTest::newRow("1000") << quint64(1000) << formatBytes(1000);
    }
    void fileInfo() {
        QFETCH(quint64, size);
        QFETCH(QString, shown);
        FileInfoDialog dialog(FileMetaData{QStringLiteral("a.png"), QStringLiteral("image/png"),
                                           size, checksumBytes()});
        QCOMPARE(byKey<InfoPair>(&dialog, QStringLiteral("file-info:size"))->value()->text(),
                 shown);
        if (size == 1000)
            QVERIFY(shown.endsWith(QStringLiteral("kB")));
        QCOMPARE(byKey<InfoPair>(&dialog, QStringLiteral("file-info:checksum"))->value()->text(),
                 QString::fromLatin1(checksumBytes().toHex()));
    }
};

TVM_TEST_MAIN(CustomFieldsTest)

} // namespace tst_custom_fields
#include "tst_custom_fields.moc"
