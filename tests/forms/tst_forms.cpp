// The form framework offscreen: the form-builder layer, the submission
// pipeline on a small two-field form, the form cell's label, frame, copy
// button and taps, and the text cells.
#include "TaskProbe.h"
#include "TestSupport.h"

#include "colors/ThemeColors.h"
#include "colors/Themes.h"
#include "controls/AppMenu.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCell.h"
#include "forms/FormCellDecoration.h"
#include "forms/FormField.h"
#include "forms/FormKey.h"
#include "forms/FormLabel.h"
#include "forms/FormWidget.h"
#include "forms/MultiLineFormCell.h"
#include "forms/NameFormCell.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseFormCell.h"
#include "forms/TextFormCell.h"
#include "forms/TitleFormCell.h"
#include "icons/AppTheme.h"
#include "icons/GlyphIcon.h"

#include <QAction>
#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "TestEntries.h"

// Drives real form widgets with simulated keys, clicks and events and compares what they report. A
// small record form is submitted again and again with chosen validators and owner answers; each
// submission is a coroutine whose end is watched through a probe while the event loop turns. Where
// the order of asynchronous answers matters, a list of pending promises lets the test settle them
// one by one. The later cases build single cells or short columns of cells and check frames,
// labels, menus and focus. The two metatype declarations let optional values be used as columns of
// the test tables.
Q_DECLARE_METATYPE(std::optional<bool>)

Q_DECLARE_METATYPE(std::optional<QString>)

namespace tst_forms {

namespace {

// What the form hands its owner. The comment is nullopt when the optional cell was left empty, so
// the owner can tell "no comment" from a text.
struct TestRecord {
    QString name;
    std::optional<QString> comment;
};

// A hook's answer now, or later when the test holds it.
template <typename T> struct Held {
    // One promise per call to next(), in call order, so the index given to settle() is the number
    // of the call: 0 for the first hook call, 1 for the second. They stay in the list because a
    // QPromise destroyed before it finishes cancels its future.
    std::vector<std::shared_ptr<QPromise<T>>> promises;
    // Returns a future that stays pending until settle() is called for it. The promise is started
    // first, so the caller sees a running computation.
    QFuture<T> next() {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        promises.push_back(promise);
        return promise->future();
    }
    // Adds the result before finishing, since a finished future takes no more results. The index
    // must belong to a call already made, otherwise at() throws; so the tests wait for the promise
    // count before they settle.
    void settle(size_t index, T value) {
        promises.at(index)->addResult(std::move(value));
        promises.at(index)->finish();
    }
};

// Two cells: a required "name" and an optional "comment".
class TwoFieldForm : public FormWidget<TestRecord> {
public:
    // The answer validate() gives. It is read when the submission reaches that point, so a test
    // may set it after constructing the form.
    bool stateValid = true;
    // Set on each call of validate(), whatever it answers, which lets a test tell "ran and said
    // no" from "was not reached".
    bool validateRan = false;
    // Outlives the form, for a test that deletes it.
    bool *validated = nullptr;
    // Validators of the form itself, by field name. Where a name also appears in the options'
    // extraValidators, this entry wins.
    Validators stateValidators;

    // Builds both cells against the form's own key, so their fields register with this form and
    // can be found as "name" and "comment". The options have been moved into the base by then,
    // which is why the body reads the key through formKey() and not from the parameter.
    TwoFieldForm(Options options, SubmitHandler onSubmit, QWidget *parent = nullptr)
        : FormWidget(std::move(options), std::nullopt, std::move(onSubmit), parent) {
        TextFormCell::TextOptions name;
        name.name = QStringLiteral("name");
        name.formKey = formKey();
        name.fieldKey = QStringLiteral("name-input");
        name.label = QStringLiteral("Name");
        name.cellDecoration.first = true;
        // The name passed here is the one under which the error is listed, as in "name=is
        // required", so it has to match the cell's name.
        name.validator = [this](const QVariant &value) {
            return requiredValidator(QStringLiteral("name"), value);
        };
        // Enter in the name field takes this way into the submission. The comment cell has no such
        // handler.
        name.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
        cellsLayout()->addWidget(new TextFormCell(name));
        TextFormCell::TextOptions comment;
        comment.name = QStringLiteral("comment");
        comment.formKey = formKey();
        comment.fieldKey = QStringLiteral("comment-input");
        comment.label = QStringLiteral("Comment");
        comment.optional = true;
        comment.cellDecoration.last = true;
        cellsLayout()->addWidget(new TextFormCell(comment));
    }

    // The form's own check, run after the field checks. The outside flag is set before the answer
    // is given and is skipped while the pointer is null.
    QCoro::Task<bool> validate() override {
        validateRan = true;
        if (validated)
            *validated = true;
        co_return stateValid;
    }
    Validators getStateValidators() override { return stateValidators; }

protected:
    // Turns the collected values into the record. The name is taken as typed, blanks included,
    // while the comment goes through getOptionalFieldValue, which gives nullopt for an empty text.
    QCoro::Task<TestRecord> getFormDataType(FormData data) override {
        co_return TestRecord{dataValue(data, QStringLiteral("name")).toString(),
                             getOptionalFieldValue(data, QStringLiteral("comment"))};
    }
};

// Builds a validator with a fixed answer that ignores the value and ends without waiting. A text
// is the error to report; nullopt means the value is accepted.
FormWidgetState::AsyncValidator message(std::optional<QString> text) {
    return [text](QVariant) -> QCoro::Task<std::optional<QString>> { co_return text; };
}

// Replaces the field's text as a user would, by selecting all and typing over it. An empty text
// would produce no key press at all and leave the old text standing, so in that case Backspace
// deletes the selection.
void type(QWidget *root, const QString &key, const QString &text) {
    auto *field = tvmtest::byKey<QLineEdit>(root, key);
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Flattens the errors to "field=text" strings in the order of entries(), so one comparison checks
// fields, texts, order and count together. No errors gives an empty list.
QStringList errorList(const FormErrors &errors) {
    QStringList out;
    for (const auto &[field, text] : errors.entries())
        out << field + QLatin1Char('=') + text;
    return out;
}

// Judges by colour alone: a side with alpha 0 is not seen but may still take up width.
bool transparent(const BorderSide &side) {
    return side.color.alpha() == 0;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot it is named after, which then runs once per row.
class FormsTest : public QObject {
    Q_OBJECT

    FormKey _key;

private Q_SLOTS:
    // Runs once before all the tests. The colours compared further down are those of the light
    // theme, so it must be in place before the first cell is built.
    void initTestCase() { AppTheme::apply(QStringLiteral("light"), Themes::lightTheme()); }

    // --- form builder -----------------------------------------------------

    void formBuilderRegistration_data() {
        // The rows differ in what the form remembers of a field that has left: its last value, or
        // nothing, so that a later field of that name starts from its own initial value.
        QTest::addColumn<bool>("clearValueOnUnregister");
        QTest::addColumn<QString>("restored");
        QTest::newRow("value kept") << false << "typed";
        QTest::newRow("value cleared") << true << "initial";
    }
    // Two fields share the name "x", as happens when a cell is rebuilt and the new field arrives
    // before the old one goes. The test follows who holds the name, then what a third field finds
    // after both have left.
    void formBuilderRegistration() {
        QFETCH(bool, clearValueOnUnregister);
        FormBuilderForm form(clearValueOnUnregister);
        FormField first(QStringLiteral("x"), QStringLiteral("initial"));
        FormField second(QStringLiteral("x"), QStringLiteral("initial"));
        form.registerField(&first);
        form.registerField(&second);
        // The later registration takes the name over.
        QCOMPARE(form.field(QStringLiteral("x")), &second);
        // An older instance leaving takes the newer one's place with it not.
        form.unregisterField(&first);
        QCOMPARE(form.field(QStringLiteral("x")), &second);
        second.didChange(QStringLiteral("typed"));
        // Now the holder itself leaves, with "typed" as its last value.
        form.unregisterField(&second);
        QVERIFY(!form.field(QStringLiteral("x")));
        // A remembered value belongs to no registered field, so it is not among values() even in
        // the row that keeps it.
        QVERIFY(form.values().isEmpty());

        FormField third(QStringLiteral("x"), QStringLiteral("initial"));
        form.registerField(&third);
        // With clearValueOnUnregister false the third field comes up with "typed", in spite of its
        // own "initial"; with true it shows "initial". QTEST compares with the named column of the
        // current row.
        QTEST(third.value().toString(), "restored");
    }

    void formBuilderValidatesAndFocusesTheFirstInvalid() {
        QWidget window;
        auto *a = new QLineEdit(&window);
        auto *b = new QLineEdit(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(a);
        window.layout()->addWidget(b);
        // hasFocus() is true only in an active window, so the window is shown and activated before
        // any focus is checked.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        FormBuilderForm form;
        // This field has no validator and so passes. It is registered ahead of the bad one to show
        // that the focus goes to the first invalid field, not simply to the first.
        FormField ok(QStringLiteral("ok"), QStringLiteral("1"));
        FormField bad(QStringLiteral("bad"), QString());
        ok.setFocusTarget(a);
        bad.setFocusTarget(b);
        // An error with an empty text is still an error: what counts is whether the optional holds
        // something. An empty value gives an engaged optional with no text, any other value gives
        // nullopt.
        bad.setValidator([](const QVariant &v) -> std::optional<QString> {
            return v.toString().isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
        });
        form.registerField(&ok);
        form.registerField(&bad);
        // The focus starts on the valid field, so finding it on the other one afterwards proves
        // that validate() moved it.
        a->setFocus();
        QVERIFY(!form.validate());
        QTRY_VERIFY(b->hasFocus());
        QVERIFY(bad.hasError());
        QCOMPARE(bad.errorText(), std::optional<QString>(QString()));
        bad.invalidate(QString());
        // The new value satisfies the validator, so a refusal after this can come from the forced
        // error alone.
        bad.didChange(QStringLiteral("now set"));
        // A forced error stays when asked to keep it.
        QVERIFY(!bad.validate(false));
        // Without the argument the forced error is dropped and the value judged afresh; "now set"
        // is not empty, so it passes.
        QVERIFY(bad.validate());
    }

    // --- pipeline ---------------------------------------------------------

    void submit_data() {
        // Each row gives the typed texts, the answers of the three later stages and what must come
        // out. ownerRan tells how far the submission got: it is false wherever an earlier stage
        // refused.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<std::optional<QString>>("extraComment");
        QTest::addColumn<bool>("stateValid");
        // Three answers are possible: true, false, or nothing. Only true lets the submission
        // answer true.
        QTest::addColumn<std::optional<bool>>("ownerAnswer");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<bool>("ownerRan");
        const auto none = std::optional<QString>();
        const auto yes = std::optional<bool>(true);
        QTest::newRow("all valid") << "a"
                                   << "" << none << true << yes << true << QStringList{} << true;
        // Blanks alone count as empty for a required field, although the same field keeps blanks
        // around a real text.
        QTest::newRow("blanks only")
            << "   "
            << "" << none << true << yes << false << QStringList{"name=is required"} << false;
        // The fields pass by themselves, so the extra validator's message is the one listed and
        // the owner is not called.
        QTest::newRow("extra message, fields valid")
            << "a"
            << "x" << std::optional<QString>("too short") << true << yes << false
            << QStringList{"comment=too short"} << false;
        // Both would complain, but the extra message is missing from the expected errors: once a
        // field's own check has failed, the list holds that error alone.
        QTest::newRow("extra message, fields invalid")
            << ""
            << "x" << std::optional<QString>("too short") << true << yes << false
            << QStringList{"name=is required"} << false;
        // The form's own check can refuse without naming a field, so the submission fails with an
        // empty error list.
        QTest::newRow("state says no")
            << "a"
            << "" << none << false << yes << false << QStringList{} << false;
        // Here the owner was called and gave no answer. That counts as failure, and no error is
        // listed for it.
        QTest::newRow("owner answers nothing")
            << "a"
            << "" << none << true << std::optional<bool>() << false << QStringList{} << true;
        QTest::newRow("owner answers false")
            << "a"
            << "" << none << true << std::optional<bool>(false) << false << QStringList{} << true;
    }
    // Runs one row through the whole pipeline: type, submit, wait for the end, then compare the
    // answer, the errors and whether the owner was called.
    void submit() {
        QFETCH(QString, name);
        QFETCH(QString, comment);
        QFETCH(std::optional<QString>, extraComment);
        QFETCH(bool, stateValid);
        QFETCH(std::optional<bool>, ownerAnswer);
        std::vector<TestRecord> received;
        FormWidgetState::Options options;
        options.formKey = &_key;
        options.showActions = true;
        // The validator is inserted before the form is built, because the form takes its options
        // by value and would not see a later change.
        if (extraComment)
            options.extraValidators.insert(QStringLiteral("comment"), message(extraComment));
        TwoFieldForm form(
            options,
            [&received, ownerAnswer](TestRecord record) -> QCoro::Task<std::optional<bool>> {
                // Collecting the records serves two checks: whether the owner ran at all, and what
                // it was given.
                received.push_back(record);
                co_return ownerAnswer;
            });
        form.stateValid = stateValid;
        form.show();
        type(&form, QStringLiteral("name-input"), name);
        type(&form, QStringLiteral("comment-input"), comment);

        // submit() is a coroutine, so its answer may come later. The probe keeps the result, and
        // QTRY_VERIFY turns the event loop until the probe reports the end.
        const auto probe = tvmtest::probe(form.submit());
        QTRY_VERIFY(probe->done);
        QTEST(*probe->value, "answer");
        QTEST(errorList(form.errors()), "errors");
        QTEST(!received.empty(), "ownerRan");
        // The state's own check runs whatever the fields said.
        QVERIFY(form.validateRan);
        // The message must reach the cell's field as well as the error list. This is checked only
        // in the row whose name is valid, since there the extra message is reported.
        if (extraComment && name == QLatin1String("a"))
            QVERIFY(form.form()->field(QStringLiteral("comment"))->hasError());
        // The rows that get as far as the owner all have the name "a" and an empty comment, so the
        // record must hold "a" and nullopt, not an empty string.
        if (!received.empty()) {
            QCOMPARE(received[0].name, name);
            QCOMPARE(received[0].comment, std::optional<QString>());
        }
    }

    // The required check looks past blanks, but the value is handed over untrimmed: " a " passes
    // and arrives as " a ". The comment cell is not touched at all, to see what an unused optional
    // field yields.
    void submitKeepsBlanksAndReadsOptionalText() {
        std::vector<TestRecord> received;
        FormWidgetState::Options options;
        options.formKey = &_key;
        TwoFieldForm form(options, [&received](TestRecord r) -> QCoro::Task<std::optional<bool>> {
            received.push_back(r);
            co_return true;
        });
        form.show();
        type(&form, QStringLiteral("name-input"), QStringLiteral(" a "));
        const auto probe = tvmtest::probe(form.submit());
        QTRY_VERIFY(probe->done);
        QVERIFY(*probe->value);
        QCOMPARE(received.at(0).name, QStringLiteral(" a "));
        // The untouched optional cell reached the record builder as "".
        QCOMPARE(FormWidgetState::dataValue(form.getFormData(), QStringLiteral("comment")),
                 QVariant(QString()));
        // A missing value is not an empty one: asked about nullopt, the function answers false.
        QVERIFY(!form.isOptionalFieldEmpty(std::nullopt));
    }

    // Return in the name field must start one submission and leave the cursor where it was. The
    // window has to be active, otherwise the focus check at the end could not hold.
    void enterSubmitsAndKeepsTheFocus() {
        int submitted = 0;
        FormWidgetState::Options options;
        options.formKey = &_key;
        TwoFieldForm form(options, [&submitted](TestRecord) -> QCoro::Task<std::optional<bool>> {
            ++submitted;
            co_return true;
        });
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        type(&form, QStringLiteral("name-input"), QStringLiteral("a"));
        auto *field = tvmtest::byKey<QLineEdit>(&form, QStringLiteral("name-input"));
        QTest::keyClick(field, Qt::Key_Return);
        // The owner is reached through a coroutine started by the key press, so the count is
        // waited for and not read at once.
        QTRY_COMPARE(submitted, 1);
        QVERIFY(field->hasFocus());
    }

    // Host and form both have a validator for "comment". The host's would fail with "host", so a
    // true answer together with hostRuns at 0 shows that it was replaced and not merely run first.
    void stateValidatorReplacesTheHosts() {
        int hostRuns = 0;
        FormWidgetState::Options options;
        options.formKey = &_key;
        options.extraValidators.insert(
            QStringLiteral("comment"),
            [&hostRuns](QVariant) -> QCoro::Task<std::optional<QString>> {
                ++hostRuns;
                co_return QStringLiteral("host");
            });
        TwoFieldForm form(options,
                          [](TestRecord) -> QCoro::Task<std::optional<bool>> { co_return true; });
        // Set after construction, so this works only as long as the form asks for
        // getStateValidators() when it submits and not while it is being built.
        form.stateValidators.insert(QStringLiteral("comment"), message(std::nullopt));
        type(&form, QStringLiteral("name-input"), QStringLiteral("a"));
        const auto probe = tvmtest::probe(form.submit());
        QTRY_VERIFY(probe->done);
        QVERIFY(*probe->value);
        QCOMPARE(hostRuns, 0);
    }

    // Both validators wait on promises, so the number of promises tells how many have been
    // started. It must stay at 1 until the first is settled, and reach 2 although the first one
    // failed.
    void extraValidatorsRunOneAfterAnother() {
        auto held = std::make_shared<Held<std::optional<QString>>>();
        FormWidgetState::Options options;
        options.formKey = &_key;
        for (const QString &field : {QStringLiteral("name"), QStringLiteral("comment")})
            options.extraValidators.insert(
                field, [held](QVariant) -> QCoro::Task<std::optional<QString>> {
                    // The capture is used before the first co_await and only locals after it.
                    // Captures live in the lambda object, not in the coroutine's frame, so they
                    // may be gone when the coroutine resumes.
                    QFuture<std::optional<QString>> answer = held->next();
                    std::optional<QString> text = co_await answer;
                    co_return text;
                });
        TwoFieldForm form(options,
                          [](TestRecord) -> QCoro::Task<std::optional<bool>> { co_return true; });
        type(&form, QStringLiteral("name-input"), QStringLiteral("a"));
        const auto probe = tvmtest::probe(form.submit());
        QTRY_COMPARE(held->promises.size(), size_t(1));
        // Gives a validator started alongside the first one time to show up; the count is then
        // checked again.
        QTest::qWait(10);
        QCOMPARE(held->promises.size(), size_t(1));
        held->settle(0, QStringLiteral("first fails"));
        QTRY_COMPARE(held->promises.size(), size_t(2));
        held->settle(1, std::nullopt);
        QTRY_VERIFY(probe->done);
        QVERIFY(!*probe->value);
        // The text settled as answer 0 is listed under "name", so the validators ran in the order
        // they were inserted. The second one accepted its value and adds nothing.
        QCOMPARE(errorList(form.errors()), QStringList{"name=first fails"});
    }

    // The owner's answer is held back, which keeps the first submission open for as long as the
    // test wants. A second one during that time is refused, not queued.
    void aSecondSubmitWhileTheFirstWaitsAnswersFalse() {
        auto held = std::make_shared<Held<std::optional<bool>>>();
        int owners = 0;
        FormWidgetState::Options options;
        options.formKey = &_key;
        TwoFieldForm form(options, [held, &owners](TestRecord) -> QCoro::Task<std::optional<bool>> {
            ++owners;
            QFuture<std::optional<bool>> answer = held->next();
            std::optional<bool> value = co_await answer;
            co_return value;
        });
        type(&form, QStringLiteral("name-input"), QStringLiteral("a"));
        const auto first = tvmtest::probe(form.submit());
        // The owner has been called once the promise exists, so the first submission is now known
        // to be waiting in its last stage.
        QTRY_COMPARE(held->promises.size(), size_t(1));
        const auto second = tvmtest::probe(form.submit());
        QTRY_VERIFY(second->done);
        QVERIFY(!*second->value);
        // The refused second call must not have disturbed the first, which still ends with the
        // owner's true.
        held->settle(0, true);
        QTRY_VERIFY(first->done);
        QVERIFY(*first->value);
        // Counted before the third submission, so 1 means that the second did not reach the owner.
        QCOMPARE(owners, 1);
        // Once it ended, the next submission runs.
        const auto third = tvmtest::probe(form.submit());
        QTRY_COMPARE(held->promises.size(), size_t(2));
        // The third is brought to its end as well, so that no submission is still waiting when the
        // form goes out of scope.
        held->settle(1, true);
        QTRY_VERIFY(third->done);
    }

    // The form is deleted while its submission waits for a validator. When the validator answers,
    // the coroutine resumes without a form, and has to end with false and touch nothing of it.
    void aFormGoneDuringAValidatorAnswersFalse() {
        auto held = std::make_shared<Held<std::optional<QString>>>();
        FormWidgetState::Options options;
        options.formKey = &_key;
        options.extraValidators.insert(QStringLiteral("name"),
                                       [held](QVariant) -> QCoro::Task<std::optional<QString>> {
                                           QFuture<std::optional<QString>> answer = held->next();
                                           std::optional<QString> text = co_await answer;
                                           co_return text;
                                       });
        // Both flags are locals of the test, so they can still be read after the form is gone.
        bool ownerRan = false;
        bool validated = false;
        auto *form =
            new TwoFieldForm(options, [&ownerRan](TestRecord) -> QCoro::Task<std::optional<bool>> {
                ownerRan = true;
                co_return true;
            });
        form->validated = &validated;
        type(form, QStringLiteral("name-input"), QStringLiteral("a"));
        const auto probe = tvmtest::probe(form->submit());
        // Only once the promise exists is the submission really waiting in the validator; deleting
        // earlier would test something else.
        QTRY_COMPARE(held->promises.size(), size_t(1));
        delete form;
        // The validator accepts the name, so the false answer can only come from the form being
        // gone.
        held->settle(0, std::nullopt);
        QTRY_VERIFY(probe->done);
        QVERIFY(!*probe->value);
        QVERIFY(!ownerRan);
        QVERIFY(!validated);
    }

    // Calls the hints directly, without typing. An event holds the text and whether it is free: a
    // taken name lists an error, a free one removes it.
    void nameTakenHints() {
        FormWidgetState::Options options;
        options.formKey = &_key;
        TwoFieldForm form(options,
                          [](TestRecord) -> QCoro::Task<std::optional<bool>> { co_return true; });
        form.nameTakenHint({QStringLiteral("a"), false});
        QCOMPARE(errorList(form.errors()), QStringList{"name=is taken"});
        QVERIFY(!form.nameAvailable());
        // The validator answers with an engaged but empty text: the field is invalid, while the
        // words "is taken" stand in the error list.
        QCOMPARE(form.nameValidator(QStringLiteral("a")), std::optional<QString>(QString()));
        form.nameTakenHint({QStringLiteral("ab"), true});
        QVERIFY(form.errors().isEmpty());
        // Called for the error it lists; the returned text is not needed here.
        form.requiredValidator(QStringLiteral("name"), QString());
        // An empty name reported as free must not wipe out the "is required" error the way "ab"
        // wiped out "is taken".
        form.nameTakenHint({QStringLiteral(""), true});
        QCOMPARE(errorList(form.errors()), QStringList{"name=is required"});
    }

    void formActions() {
        bool cancelled = false;
        FormWidgetState::Options options;
        options.formKey = &_key;
        options.showActions = true;
        options.onCancel = [&cancelled] { cancelled = true; };
        TwoFieldForm form(options,
                          [](TestRecord) -> QCoro::Task<std::optional<bool>> { co_return true; });
        // No label was set in the options, so this is the default one.
        auto *submit = tvmtest::byKey<QPushButton>(&form, QStringLiteral("form-submit"));
        QCOMPARE(submit->text(), QStringLiteral("Submit"));
        QVERIFY(submit->isEnabled());
        tvmtest::byKey<QPushButton>(&form, QStringLiteral("form-cancel"))->click();
        QVERIFY(cancelled);

        // The same options are changed for a second form. The first keeps its own copy, as the
        // constructor takes them by value.
        options.submitEnabled = false;
        // With no handler there is no cancel button at all, rather than a disabled one.
        options.onCancel = {};
        options.submitLabel = QStringLiteral("Save");
        TwoFieldForm disabled(
            options, [](TestRecord) -> QCoro::Task<std::optional<bool>> { co_return true; });
        auto *save = tvmtest::byKey<QPushButton>(&disabled, QStringLiteral("form-submit"));
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QVERIFY(!save->isEnabled());
        // findChild returns null when nothing matches, which is what is expected here. The keys
        // used in these tests are the widgets' object names.
        QVERIFY(!disabled.findChild<QWidget *>(QStringLiteral("form-cancel")));
    }

    // --- form cell --------------------------------------------------------

    void cellLabel_data() {
        // The "(optional)" suffix needs both: an optional field and one that can be edited. In the
        // row without a label the "shown" column is not used, as the test returns before it.
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<bool>("optional");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("shown");
        const auto website = std::optional<QString>("Website");
        QTest::newRow("optional, editable") << website << true << false << "Website (optional)";
        QTest::newRow("optional, read-only") << website << true << true << "Website";
        QTest::newRow("required") << website << false << false << "Website";
        QTest::newRow("no label") << std::optional<QString>() << false << false << "";
    }
    void cellLabel() {
        QFETCH(std::optional<QString>, label);
        QFETCH(bool, optional);
        QFETCH(bool, readOnly);
        FormCell::Options options;
        options.name = QStringLiteral("website");
        options.label = label;
        options.optional = optional;
        options.readOnly = readOnly;
        options.fieldBuilder = [](FormCell *) { return new QLabel(QStringLiteral("value")); };
        FormCell cell(options);
        if (!label) {
            QVERIFY(!cell.formLabel());
            // The field alone, without the gap: the frame's 2 and the padding's 8 each side.
            QCOMPARE(cell.sizeHint().height(), cell.field()->sizeHint().height() + 2 * (2 + 8));
            return;
        }
        QTEST(cell.formLabel()->label()->text(), "shown");
        QCOMPARE(cell.formLabel()->labelColor(), ThemeColors::current().textSecondary());
        // The tags are there on purpose: the chip has to show them as they are and not read them
        // as markup.
        cell.setErrorText(QStringLiteral("<b>is required</b>"));
        QCOMPARE(cell.formLabel()->labelColor(), QColor::fromRgba(0xFFBA1A1A));
        // The cell is not shown in this test, so isVisible() would be false in any case.
        // isHidden() tells whether the chip itself was hidden.
        QVERIFY(!cell.formLabel()->errorChip()->isHidden());
        QCOMPARE(cell.formLabel()->errorChip()->text(), QStringLiteral("<b>is required</b>"));
        QCOMPARE(cell.formLabel()->errorChip()->textFormat(), Qt::PlainText);
        // Clearing with nullopt has to undo both signs of the error, the chip and the label's
        // colour.
        cell.setErrorText(std::nullopt);
        QVERIFY(cell.formLabel()->errorChip()->isHidden());
        QCOMPARE(cell.formLabel()->labelColor(), ThemeColors::current().textSecondary());
    }

    // Three cells stand in one column and should look like a single framed group: rounded at the
    // outer corners, square where they meet. Then the middle one gets the focus.
    void stackedCellFrames() {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // No gap, so that the cells touch.
        column->setSpacing(0);
        QList<FormCell *> cells;
        for (int i = 0; i < 3; ++i) {
            TextFormCell::TextOptions options;
            options.name = QStringLiteral("cell%1").arg(i);
            options.fieldKey = options.name;
            // Cell 0 is first, cell 2 is last and cell 1 is neither.
            options.cellDecoration.first = i == 0;
            options.cellDecoration.last = i == 2;
            auto *cell = new TextFormCell(options);
            column->addWidget(cell);
            cells << cell;
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Copies of the borders taken before the middle cell gets the focus, since the focus
        // changes the colours.
        const auto top = cells[0]->decoration()->border();
        const auto middle = cells[1]->decoration()->border();
        const auto bottom = cells[2]->decoration()->border();
        QCOMPARE(top.borderRadius.topLeft, QSizeF(4, 4));
        QCOMPARE(top.borderRadius.bottomLeft, QSizeF(0, 0));
        QVERIFY(!transparent(top.topSide));
        QVERIFY(transparent(middle.topSide));
        QCOMPARE(middle.borderRadius, BorderRadii::all(0));
        QVERIFY(transparent(bottom.topSide));
        QCOMPARE(bottom.borderRadius.bottomRight, QSizeF(4, 4));
        QCOMPARE(bottom.borderRadius.topRight, QSizeF(0, 0));
        // Arcs only at the outer ends of the group.
        int arcs = 0;
        // Counts the curved pieces of all three borders, a true comparison adding 1. The first
        // cell gives its two top corners, the middle one none and the last its two bottom corners,
        // 4 in all.
        for (FormCell *cell : cells)
            for (const BorderPiece &piece :
                 cell->decoration()->border().pieces(QRectF(0, 0, 200, 50)))
                arcs += piece.kind == BorderPiece::Kind::Arc;
        QCOMPARE(arcs, 4);

        tvmtest::byKey<QLineEdit>(&window, QStringLiteral("cell1"))->setFocus();
        QTRY_VERIFY(cells[1]->isFocused());
        const auto focused = cells[1]->decoration()->border();
        // All four sides take the focus colour, even the top one, which was transparent before.
        for (const BorderSide &side :
             {focused.topSide, focused.leftSide, focused.rightSide, focused.bottomSide})
            QCOMPARE(side.color, QColor::fromRgba(0xFF1056CF));

        // Without a border the focus must not bring the frame back, so it is set by hand on a
        // decoration that stands alone.
        CellDecoration frameless;
        frameless.border = false;
        FormCellDecoration off(frameless, QMargins(), std::nullopt);
        off.setFocused(true);
        QVERIFY(transparent(off.border().topSide) && transparent(off.border().leftSide));
        // Invisible but still 2 pixels.
        QCOMPARE(off.layout()->contentsMargins(), QMargins(2, 2, 2, 2));
    }

    // The button needs two things: a read-only cell and a field of the cell's name in the form. An
    // empty text does not take it away.
    void copyButton_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("present");
        QTest::newRow("read-only text") << true << "note"
                                        << "secret" << true;
        QTest::newRow("read-only empty text") << true << "note"
                                              << "" << true;
        QTest::newRow("editable") << false << "note"
                                  << "secret" << false;
        QTest::newRow("no such field") << true << ""
                                       << "" << false;
    }
    void copyButton() {
        QFETCH(bool, readOnly);
        QFETCH(QString, fieldName);
        QFETCH(QString, initial);
        FormBuilderForm form;
        FormKey key;
        // Attached before the cell is built, so that the field made by the builder can register
        // with the form and the cell can find it there by name.
        key.attach(&form);
        FormCell::Options options;
        options.name = QStringLiteral("note");
        options.formKey = &key;
        options.readOnly = readOnly;
        options.fieldBuilder = [&](FormCell *cell) -> QWidget * {
            // Stands for a cell whose content is no form field: nothing is registered as "note",
            // so there is no value to copy.
            if (fieldName.isEmpty())
                return new QLabel;
            SingleLineField::Options f;
            f.name = fieldName;
            f.formKey = &key;
            f.initialValue = initial;
            f.readOnly = cell->isReadOnly();
            return new SingleLineField(f);
        };
        FormCell cell(options);
        QTEST(cell.copyButton() != nullptr, "present");
    }

    // The button is there from the start but fully transparent. It fades in when the pointer
    // enters the cell and out when it leaves.
    void copyButtonFadesWithThePointer() {
        FormCell::Options options;
        options.name = QStringLiteral("code");
        options.readOnly = true;
        // This cell has no form key. The value comes from getValue instead, and that is enough for
        // a copy button.
        options.getValue = [] { return std::optional<QString>(QStringLiteral("123456")); };
        options.fieldBuilder = [](FormCell *) { return new QLabel(QStringLiteral("123456")); };
        FormCell cell(options);
        cell.resize(300, 60);
        cell.show();
        QVERIFY(cell.copyButton());
        QCOMPARE(cell.copyOpacity(), 0.0);
        // Sent straight to the cell, so the test does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&cell, &enter);
        // Looks among the cell's direct children only, so that an animation inside some nested
        // widget is not picked up by mistake.
        auto *fade = cell.findChild<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(fade && fade->state() == QAbstractAnimation::Running);
        // Stand the fade partway by hand: a busy machine may let the whole
        // fade pass between two looks at the clock.
        fade->setCurrentTime(fade->duration() / 3);
        QVERIFY(cell.copyOpacity() > 0.0 && cell.copyOpacity() < 1.0);
        QTRY_COMPARE(cell.copyOpacity(), 1.0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&cell, &leave);
        QTRY_COMPARE(cell.copyOpacity(), 0.0);
    }

    // The same tap does two things: in an editable cell it puts the cursor into the field, in a
    // read-only one it opens the menu of the value.
    void cellTaps() {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        TextFormCell::TextOptions editable;
        editable.name = QStringLiteral("city");
        editable.fieldKey = QStringLiteral("city-input");
        editable.label = QStringLiteral("City");
        auto *editCell = new TextFormCell(editable);
        column->addWidget(editCell);
        QStringList ran;
        // Starts as a copy of the editable options, so the name and the key must be changed to
        // keep the two cells apart.
        TextFormCell::TextOptions viewed = editable;
        viewed.name = QStringLiteral("street");
        viewed.fieldKey = QStringLiteral("street-input");
        viewed.readOnly = true;
        // Each item is a pair: what to run when chosen, and a function that builds the entry. The
        // entry's key becomes the object name of the QAction, by which it is found below.
        viewed.readOnlyPopupMenuItems = {PopupMenuCallback{[&ran] { ran << "copied"; },
                                                           [] {
                                                               AppMenuEntry entry;
                                                               entry.key =
                                                                   QStringLiteral("copy-value");
                                                               entry.text =
                                                                   QStringLiteral("Copy value");
                                                               return entry;
                                                           }}};
        auto *viewCell = new TextFormCell(viewed);
        column->addWidget(viewCell);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // A tap on the label focuses the field.
        const QPoint onLabel =
            editCell->formLabel()->mapTo(editCell, editCell->formLabel()->rect().center());
        QTest::mouseClick(editCell, Qt::LeftButton, {}, onLabel);
        QTRY_VERIFY(editCell->lineField()->hasFocus());

        // This point lies inside the cell's edge but before the field: the frame takes 2 pixels
        // and the padding 8 more, so the tap is on the cell and not on the text.
        QTest::mouseClick(viewCell, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(AppMenu::shownMenu());
        QAction *copy = AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("copy-value"));
        QVERIFY(copy);
        copy->trigger();
        AppMenu::shownMenu()->hide();
        // The action may run only after the menu has closed, so the result is waited for.
        QTRY_COMPARE(ran, QStringList{"copied"});
    }

    // From the keyboard the value's menu opens beside the value: at the
    // start of the field, which is its right end in a right-to-left layout.
    void theKeyboardMenuOpensBesideTheValue_data() {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void theKeyboardMenuOpensBesideTheValue() {
        QFETCH(bool, rightToLeft);
        QWidget window;
        // Set on the window before the cell is added; child widgets inherit the direction.
        window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(600, 200);
        auto *column = new QVBoxLayout(&window);
        TextFormCell::TextOptions viewed;
        viewed.name = QStringLiteral("street");
        viewed.fieldKey = QStringLiteral("street-input");
        viewed.label = QStringLiteral("Street");
        viewed.initialValue = QStringLiteral("Main 1");
        viewed.readOnly = true;
        viewed.readOnlyPopupMenuItems = {PopupMenuCallback{[] {}, [] {
                                                               AppMenuEntry entry;
                                                               entry.key =
                                                                   QStringLiteral("copy-value");
                                                               entry.text =
                                                                   QStringLiteral("Copy value");
                                                               return entry;
                                                           }}};
        auto *cell = new TextFormCell(viewed);
        column->addWidget(cell);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *field = cell->lineField();
        // The focus arrives as if by Tab, because the menu is to be opened without the mouse.
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Menu);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        // A menu is a window of its own, so its geometry is in screen coordinates, and the field
        // is mapped to the same. It is read while the menu is still open.
        const QRect menu = AppMenu::shownMenu()->geometry();
        const QRect value(field->mapToGlobal(QPoint(0, 0)), field->size());
        // The menu is closed before the positions are compared: a failed check returns from the
        // test at once and would leave it open for the next one.
        AppMenu::shownMenu()->hide();
        QTRY_VERIFY(!AppMenu::shownMenu());
        // The menu's edge meets the field's start, not its far end.
        if (rightToLeft)
            QVERIFY2(qAbs(menu.right() - value.right()) <= 2,
                     qPrintable(QStringLiteral("menu %1..%2, field %3..%4")
                                    .arg(menu.left()).arg(menu.right())
                                    .arg(value.left()).arg(value.right())));
        else
            QVERIFY(qAbs(menu.left() - value.left()) <= 2);
    }

    // A password being edited has the entry's own menu with the cell's
    // items; from the keyboard it hangs from the caret and opens over the
    // field, never past the window's edge in a right-to-left form.
    void thePasswordEditMenuOpensInsideTheWindow_data() {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void thePasswordEditMenuOpensInsideTheWindow() {
        QFETCH(bool, rightToLeft);
        // As an Arabic window is: the whole application right to left.
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Puts the direction back on every way out of the test. A failed QVERIFY returns early,
        // and without the guard the tests after it would run right to left.
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        QWidget window;
        window.resize(600, 200);
        auto *column = new QVBoxLayout(&window);
        PassphraseFormCell::PassOptions edited;
        edited.name = QStringLiteral("password");
        edited.fieldKey = QStringLiteral("password-input");
        edited.label = QStringLiteral("Password");
        edited.initialValue = QStringLiteral("hunter2");
        // Makes the password one that can be shown, while the cell itself stays editable.
        edited.options.viewable = true;
        auto *cell = new PassphraseFormCell(edited);
        column->addWidget(cell);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *field = cell->passphraseField();
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        // Shift+F10 is the other usual key for a context menu, next to the Menu key.
        QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        // The menu is created on demand, so each round of the wait looks for it again and keeps
        // the pointer. The visibility test runs only once it was found.
        QTRY_VERIFY((menu = window.findChild<QMenu *>(QStringLiteral("password-input:menu"))) &&
                    menu->isVisible());
        // The rectangle is copied before the menu is closed, as the menu may not outlive that.
        const QRect shown = menu->geometry();
        const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
        menu->close();
        // Checks the horizontal edges only; the menu may well reach below the window, which is
        // just 200 pixels high.
        QVERIFY2(shown.left() >= inside.left() && shown.right() <= inside.right(),
                 qPrintable(QStringLiteral("menu %1..%2, window %3..%4")
                                .arg(shown.left())
                                .arg(shown.right())
                                .arg(inside.left())
                                .arg(inside.right())));
    }

    // --- text cells -------------------------------------------------------

    void multiLineCellShowsAndHides() {
        FormBuilderForm form;
        FormKey key;
        key.attach(&form);
        MultiLineFormCell::MultiLineOptions options;
        options.name = QStringLiteral("text");
        options.formKey = &key;
        options.readOnly = true;
        options.obscureText = true;
        options.viewable = true;
        options.initialValue = QStringLiteral("line one\nline two");
        options.readOnlyPopupMenuItems = {PopupMenuCallback{[] {},
                                                            [] {
                                                                AppMenuEntry e;
                                                                e.key = QStringLiteral("copy");
                                                                e.text = QStringLiteral("Copy");
                                                                return e;
                                                            }}};
        MultiLineFormCell cell(options);
        cell.resize(300, 120);
        cell.show();
        QVERIFY(cell.isObscured());
        // Kept for comparison: once revealed, the field has two lines to show and must be taller
        // than this.
        const int obscuredHeight = cell.textField()->height();
        QCOMPARE(cell.gapBelowField(), 8);

        QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(AppMenu::shownMenu());
        QAction *show =
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:show-value"));
        QVERIFY(show);
        // After the cell's own entries, as on a single-line value.
        QCOMPARE(AppMenu::shownMenu()->actions().last(), show);
        // Chosen through the QAction, then the menu is hidden by hand, since trigger() does not
        // close it as a click would.
        show->trigger();
        AppMenu::shownMenu()->hide();
        QTRY_VERIFY(!cell.isObscured());
        QVERIFY(cell.textField()->height() > obscuredHeight);
        // Waits until the old menu is gone. Otherwise the next check could find it still there and
        // look for the hide entry in the wrong menu.
        QTRY_VERIFY(!AppMenu::shownMenu());
        QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(AppMenu::shownMenu());
        QVERIFY(
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("view-secret:hide-value")));
        AppMenu::shownMenu()->hide();

        // Without menu items there is no show entry: the text stays hidden.
        options.readOnlyPopupMenuItems = {};
        MultiLineFormCell bare(options);
        QVERIFY(bare.isObscured());
    }

    // The gap is 8 when the text has a line break and 0 when it has none. It follows each change
    // at once, so no waiting is needed between setting the text and comparing.
    void multiLineGapFollowsLineBreaks() {
        MultiLineFormCell::MultiLineOptions options;
        options.name = QStringLiteral("note");
        MultiLineFormCell cell(options);
        QCOMPARE(cell.gapBelowField(), 0);
        cell.textField()->editor()->setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(cell.gapBelowField(), 8);
        cell.textField()->editor()->setPlainText(QStringLiteral("ab"));
        QCOMPARE(cell.gapBelowField(), 0);
    }

    // Two checks run at the same time and answer in the wrong order. Only the answer for the text
    // now in the field may count.
    void nameCellKeepsTheNewestAnswer() {
        auto held = std::make_shared<Held<bool>>();
        QList<NameChangeEvent> events;
        NameFormCell::NameOptions options;
        options.checkAvailability = [held](QString) -> QCoro::Task<bool> {
            QFuture<bool> answer = held->next();
            const bool free = co_await answer;
            co_return free;
        };
        options.onNameChanged = [&events](const NameChangeEvent &e) { events << e; };
        NameFormCell cell(options);
        cell.show();
        QTest::keyClicks(cell.lineField(), QStringLiteral("ab"));
        // One check per key press: promise 0 belongs to "a" and promise 1 to "ab". Both exist as
        // soon as the keys are sent.
        QCOMPARE(held->promises.size(), size_t(2));
        held->settle(1, false); // "ab" answers first: taken
        QTRY_COMPARE(events.size(), 1);
        held->settle(0, true); // the slow answer for "a" comes last
        // Gives the outdated answer time to do harm. The list must still hold the one event for
        // "ab", and the icon must still show it as taken.
        QTest::qWait(10);
        QCOMPARE(events, (QList<NameChangeEvent>{{QStringLiteral("ab"), false}}));
        QVERIFY(!cell.availabilityIcon()->isHidden());
        QCOMPARE(cell.availabilityIcon()->codePoint(), NameFormCell::takenGlyph);
        QCOMPARE(cell.availabilityIcon()->color(), QColor::fromRgba(0xFFDE3730));

        // Without a check every text is free at once.
        QList<NameChangeEvent> plain;
        NameFormCell::NameOptions unchecked;
        unchecked.onNameChanged = [&plain](const NameChangeEvent &e) { plain << e; };
        NameFormCell simple(unchecked);
        QTest::keyClicks(simple.lineField(), QStringLiteral("x"));
        // The event is there right after the key press, without waiting, as there is nothing to
        // ask.
        QCOMPARE(plain, (QList<NameChangeEvent>{{QStringLiteral("x"), true}}));
        QVERIFY(!simple.availabilityIcon());
    }

    // The title cell stands between two text cells, so Tab from the first has to pass over it to
    // reach the second.
    void titleCellIsNeverTabbedTo() {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        TextFormCell::TextOptions a;
        a.name = QStringLiteral("a");
        a.fieldKey = QStringLiteral("a");
        column->addWidget(new TextFormCell(a));
        TitleFormCell::TitleOptions title;
        title.name = QStringLiteral("title");
        title.title = QStringLiteral("Section");
        auto *titleCell = new TitleFormCell(title);
        column->addWidget(titleCell);
        // A copy of the first cell's options. The new name and key keep the two apart.
        TextFormCell::TextOptions b = a;
        b.name = QStringLiteral("b");
        b.fieldKey = QStringLiteral("b");
        column->addWidget(new TextFormCell(b));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tvmtest::byKey<QLineEdit>(&window, QStringLiteral("a"))->setFocus();
        // Sent to whichever widget has the focus, as a real key press would be; that is the field
        // "a" after the line above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(tvmtest::byKey<QLineEdit>(&window, QStringLiteral("b"))->hasFocus());
        QVERIFY(!titleCell->isFocused());
    }
};

// The class has Q_OBJECT in a .cpp, so the output of moc must be included below it. That is done
// after the namespace closes, because moc writes the class name with its namespace.
TVM_TEST_MAIN(FormsTest)

} // namespace tst_forms
#include "tst_forms.moc"
