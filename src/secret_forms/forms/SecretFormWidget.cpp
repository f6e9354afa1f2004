/*
 * Supplies the frame that the secret forms build on: folder and name cells at the top, then the
 * form's own cells, then comment, tags, custom fields and buttons. A derived form calls beginCells
 * first, adds its cells in display order and calls endCells last, since _firstCell passes from
 * cell to cell to say which one opens the group. View mode leaves out the folder, name and tags
 * cells and the buttons. Values travel under field names; text, folderOf and recordUserData read
 * them back from the submitted data.
 */
#include "secret_forms/forms/SecretFormWidget.h"

#include "controls/ControlCatalogue.h"
#include "forms/DateTimeField.h"
#include "forms/DateTimeFormCell.h"
#include "forms/DigitFilter.h"
#include "forms/FolderDropDown.h"
#include "forms/FolderFormCell.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormField.h"
#include "forms/MultiLineFormCell.h"
#include "forms/NameFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "forms/TagsFormCell.h"
#include "forms/TextFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/fields/ReadOnlyMenuItems.h"
#include "secret_forms/fields/SecretFormEditActions.h"
#include "secret_forms/fields/UserDataFields.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int gap = 16;

FormWidgetState::Options optionsOf(const SecretFormContext &c, bool clearValueOnUnregister) {
    FormWidgetState::Options o;
    o.formKey = c.formKey;
    o.key = c.stateKey;
    o.autofocusField = c.autofocusField;
    o.submitLabel = c.submitLabel;
    o.readOnly = c.readOnly;
    o.submitEnabled = true;
    o.onCancel = c.onCancel;
    o.showActions = c.showActions;
    o.clearValueOnUnregister = clearValueOnUnregister;
    return o;
}

QCoro::Task<std::optional<QString>> valueOf(std::optional<QString> value) {
    co_return value;
}

QWidget *spacer(int height) {
    auto *box = new QWidget;
    box->setFixedHeight(height);
    return box;
}

} // namespace

// Bases are constructed before _context, so the options are read from the parameter.
// SecretFormState then receives the FormWidgetState part of this same object.
SecretFormBase::SecretFormBase(const SecretFormContext &context, QString prefix,
                               bool clearValueOnUnregister, QWidget *parent)
    : FormWidgetState(optionsOf(context, clearValueOnUnregister), parent),
      SecretFormState(static_cast<FormWidgetState &>(*this)), _context(context),
      _prefix(std::move(prefix)) {
    cellsLayout()->setAlignment(Qt::AlignTop);
}

void SecretFormBase::initState(std::optional<std::vector<QString>> tags,
                               std::optional<UserData> userData, std::optional<uint32_t> flags) {
    // Missing tags stay std::nullopt rather than turning into an empty list, so initTags can tell
    // the two apart.
    std::optional<QStringList> tagList;
    if (tags)
        tagList = QStringList(tags->begin(), tags->end());
    initTags(std::move(tagList));
    initUserData(std::move(userData));
    initFlags(flags);
}

bool SecretFormBase::hasOwnChanges() const {
    return hasStateChanges();
}

QCoro::Task<bool> SecretFormBase::validate() {
    return validateCustomFields();
}

FormWidgetState::Validators SecretFormBase::getStateValidators() {
    // The key has to match the "tags" field that endCells registers, which holds the text not yet
    // made into a tag.
    return {{QStringLiteral("tags"), tagsValidator()}};
}

// Shows the gap above the custom fields only while there are some. Until endCells has made the gap
// there is nothing to switch, hence the test.
void SecretFormBase::secretFormChanged() {
    if (_fieldsGap)
        _fieldsGap->setVisible(!customFields().empty());
}

// The value is captured as it is now, so the menu copies what the cell was built with, not a later
// edit.
QList<PopupMenuCallback> SecretFormBase::copyMenu(std::optional<QString> value) {
    return {copyValueMenuItem(this, [value] { return valueOf(value); })};
}

void SecretFormBase::beginCells(std::optional<Summary> fixedFolder,
                                std::optional<QString> nameKey) {
    _firstCell = true;
    _fixedFolder = std::move(fixedFolder);
    // When viewing, the caller's first cell opens the group, because _firstCell is still true on
    // this return. While editing, one of the cells below opens it and the flag is then cleared.
    if (isReadOnly())
        return;
    if (!_fixedFolder) {
        FolderDropDown::Services services;
        services.user = _context.user;
        auto *folderCell = new FolderFormCell(formKey(), _context.folder, false, services);
        folderCell->dropDown()->setObjectName(key(QStringLiteral("folder-input")));
        cellsLayout()->addWidget(folderCell);
    }

    NameFormCell::NameOptions n;
    n.name = QStringLiteral("name");
    n.formKey = formKey();
    n.fieldKey = nameKey.value_or(key(QStringLiteral("name-input")));
    n.cellDecoration.first = _fixedFolder.has_value();
    n.label = controlCatalogue(this).nameInput();
    n.errorText = errors().value(QStringLiteral("name"));
    n.autofocus = autofocusField() == QStringLiteral("name");
    if (_context.initialRecord)
        n.initialValue = _context.initialRecord->name();
    n.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    n.validator = [this](const QVariant &value) { return nameValidator(value); };
    // The callback asks currentFolder at each check rather than keeping the folder of now, so a
    // recheck after a folder change tests the new one.
    if (_context.checkAvailability)
        n.checkAvailability = [this](QString name) {
            return _context.checkAvailability(std::move(name), currentFolder());
        };
    n.onNameChanged = [this](const NameChangeEvent &event) { nameTakenHint(event); };
    n.key = key(QStringLiteral("name-cell"));
    _nameCell = new NameFormCell(std::move(n));
    cellsLayout()->addWidget(_nameCell);
    _firstCell = false;

    // The name is free or taken in the folder chosen now.
    if (FormField *folder = form()->field(QStringLiteral("folder")))
        connect(folder, &FormField::valueChanged, _nameCell, &NameFormCell::recheck);
}

// Call it once for each cell, in display order: asking for a decoration uses up _firstCell. In
// view mode the first call after beginCells returns first as true and later ones return false;
// while editing they all return false, as the name cell came before.
CellDecoration SecretFormBase::cellDecoration(bool last) {
    CellDecoration d;
    d.first = _firstCell;
    d.last = last;
    _firstCell = false;
    return d;
}

void SecretFormBase::addCell(QWidget *cell) {
    cellsLayout()->addWidget(cell);
}

void SecretFormBase::addPasswordCell(std::optional<QString> initialValue, bool last) {
    CellSetup setup;
    setup.name = QStringLiteral("passphrase");
    setup.keyPart = QStringLiteral("password-input");
    setup.label = controlCatalogue(this).passwordInput();
    setup.initialValue = std::move(initialValue);
    setup.required = true;
    setup.last = last;
    setup.autofocus = false;
    addHiddenCell(std::move(setup), !isReadOnly(), false);
}

// What the text-like cells of a setup share, whatever their kind.
template <typename CellOptions>
void SecretFormBase::fillCellOptions(CellOptions &o, const CellSetup &setup) {
    o.name = setup.name;
    o.formKey = formKey();
    o.fieldKey = key(setup.keyPart);
    // This uses up the first-cell flag, so fill the options once per cell and in the order the
    // cells are added.
    o.cellDecoration = cellDecoration(setup.last);
    o.label = setup.label;
    o.errorText = errors().value(setup.name);
    o.optional = !setup.required;
    o.readOnly = isReadOnly();
    // Both are needed: the setup must allow focus and the form must name this field. A password
    // cell, whose setup says false, is thus not focused from here.
    o.autofocus = setup.autofocus && autofocusField() == setup.name;
    o.initialValue = setup.initialValue;
    if (setup.submits)
        o.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    if (setup.required)
        o.validator = [this, name = setup.name](const QVariant &value) {
            return requiredValidator(name, value);
        };
    o.readOnlyPopupMenuItems = copyMenu(setup.initialValue);
    if (setup.digitsOnly && !isReadOnly())
        o.inputFormatter = new DigitFilter;
}

void SecretFormBase::addTextCell(CellSetup setup) {
    TextFormCell::TextOptions t;
    fillCellOptions(t, setup);
    auto *cell = new TextFormCell(std::move(t));
    // Digits are enforced by the filter set in fillCellOptions; the hint only asks an on-screen
    // keyboard for a digit layout.
    if (setup.digitsOnly)
        cell->lineField()->setInputMethodHints(Qt::ImhDigitsOnly);
    addCell(cell);
}

void SecretFormBase::addHiddenCell(CellSetup setup, bool assistant, bool pin) {
    PassphraseFormCell::PassOptions pass;
    fillCellOptions(pass, setup);
    if (setup.digitsOnly)
        pass.keyboardType = Qt::ImhDigitsOnly;
    pass.options.viewable = true;
    // Callers may ask for the assistant without looking at the mode: a viewed personal
    // identification number passes true and still gets none.
    pass.options.passwordAssistant = assistant && !isReadOnly();
    pass.options.pin = pin;
    addCell(new PassphraseFormCell(std::move(pass)));
}

void SecretFormBase::addDateCell(const QString &name, const QString &label,
                                 std::optional<QDateTime> date, const QString &skeleton,
                                 bool last) {
    DateTimeFormCell::DateOptions d;
    d.name = name;
    d.formKey = formKey();
    d.cellDecoration = cellDecoration(last);
    if (date)
        d.date = *date;
    d.label = label;
    d.errorText = errors().value(name);
    d.readOnly = isReadOnly();
    d.format = skeleton;
    d.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
    // Copied as the cell shows it, in the interface language.
    const QLocale shownIn;
    d.readOnlyPopupMenuItems = {
        copyValueMenuDate(this, date, [shownIn, skeleton](const QDateTime &day) {
            return shownIn.toString(DateTimeField::dayOf(day),
                                    DateTimeField::displayPattern(shownIn, skeleton));
        })};
    addCell(new DateTimeFormCell(std::move(d)));
}

// The field is always named "text", so a form can hold one such cell. The cell is returned for
// further setup; the layout's widget owns it once addCell has run.
MultiLineFormCell *SecretFormBase::addSecretTextCell(const QString &label,
                                                     std::optional<QString> initialValue,
                                                     bool last) {
    MultiLineFormCell::MultiLineOptions text;
    text.name = QStringLiteral("text");
    text.formKey = formKey();
    text.fieldKey = key(QStringLiteral("text-input"));
    text.cellDecoration = cellDecoration(last);
    text.label = label;
    text.errorText = errors().value(text.name);
    text.readOnly = isReadOnly();
    text.autofocus = autofocusField() == text.name;
    text.initialValue = std::move(initialValue);
    text.validator = [this](const QVariant &value) {
        return requiredValidator(QStringLiteral("text"), value);
    };
    // Read from the options, as the initialValue parameter has already been moved from.
    text.readOnlyPopupMenuItems = copyMenu(text.initialValue);
    // Hidden in the view mode until the person asks to see it.
    text.obscureText = isReadOnly();
    text.viewable = isReadOnly();
    auto *cell = new MultiLineFormCell(std::move(text));
    addCell(cell);
    return cell;
}

// Not a coroutine itself: the comment is taken out of data at the call, before there is a task to
// await.
QCoro::Task<UserData> SecretFormBase::recordUserData(const FormData &data) const {
    return buildUserData(getOptionalFieldValue(data, QStringLiteral("comment")));
}

void SecretFormBase::endCells(std::optional<QString> comment, QWidget *notice) {
    const AppLocalizations &messages = controlCatalogue(this);
    // The derived forms ask the same question to decide whether their last viewed cell closes the
    // group, so the two tests must agree.
    if (!leftOut(comment)) {
        MultiLineFormCell::MultiLineOptions m;
        m.name = QStringLiteral("comment");
        m.formKey = formKey();
        m.fieldKey = key(QStringLiteral("comment-input"));
        // Viewing ends the group here, as tags are not shown; while editing, the tags cell added
        // next closes it.
        m.cellDecoration = cellDecoration(isReadOnly());
        m.label = messages.commentInput();
        m.errorText = errors().value(QStringLiteral("comment"));
        m.optional = true;
        m.readOnly = isReadOnly();
        m.autofocus = autofocusField() == QStringLiteral("comment");
        m.initialValue = comment;
        m.readOnlyPopupMenuItems = copyMenu(userData().comment);
        addCell(new MultiLineFormCell(std::move(m)));
    }
    if (!isReadOnly()) {
        TagsFormCell::TagsOptions t;
        t.formKey = formKey();
        t.fieldKey = key(QStringLiteral("tags-input"));
        t.cellDecoration = cellDecoration(true);
        t.initialValue = tags();
        t.label = messages.tagsInput();
        t.errorText = errors().value(QStringLiteral("tags"));
        t.onChanged = [this](const QStringList &list) { setTags(list); };
        t.onSubmitted = [this](const QString &) { onTextFieldSubmitted(); };
        // The account's tag names are offered: the cell has no scope yet to
        // find them in.
        if (User *owner = _context.user ? _context.user : UserScope::of(this))
            t.suggestions = owner->tagNames();
        auto *tagsCell = new TagsFormCell(std::move(t));
        addCell(tagsCell);
        // The text still being typed is the form's "tags" value, so that the
        // tags validator adds it at submission.
        auto *pending = new FormField(QStringLiteral("tags"), QString(), form());
        form()->registerField(pending);
        // Found by the key passed as fieldKey above, so change both together. If no such line is
        // found, the pending value stays empty and unfinished typing does not reach the validator.
        if (auto *line = tagsCell->findChild<QLineEdit *>(key(QStringLiteral("tags-input"))))
            connect(line, &QLineEdit::textChanged, pending,
                    [pending](const QString &typed) { pending->didChange(typed); });
    }

    _fieldsGap = spacer(gap);
    cellsLayout()->addWidget(_fieldsGap);
    std::optional<QUuid> secretId;
    if (_context.secretData)
        secretId = _context.secretData->id;
    std::optional<UserData> initialUserData;
    if (_context.initialRecord)
        initialUserData = _context.initialRecord->userData();
    cellsLayout()->addWidget(getUserDataFields(_context.folder, secretId, isReadOnly(),
                                               initialUserData,
                                               [this] { onTextFieldSubmitted(); }));
    secretFormChanged();
    if (notice) {
        cellsLayout()->addWidget(spacer(gap));
        cellsLayout()->addWidget(notice);
    }

    if (!isReadOnly()) {
        cellsLayout()->addWidget(spacer(gap));
        cellsLayout()->addWidget(getEditActions());
    }
    cellsLayout()->addWidget(spacer(gap));
}

// Looks in order at the fixed folder, the form's "folder" value and the context's folder. The last
// also serves when viewing, where beginCells adds no folder cell.
Summary SecretFormBase::currentFolder() const {
    if (_fixedFolder)
        return *_fixedFolder;
    // value<Summary>() on an unfitting variant would quietly return a default Summary, so the type
    // is tested first.
    if (FormField *folder = form()->field(QStringLiteral("folder")))
        if (folder->value().canConvert<Summary>())
            return folder->value().value<Summary>();
    return _context.folder;
}

std::vector<QString> SecretFormBase::recordTags() const {
    return std::vector<QString>(tags().begin(), tags().end());
}

// An invalid QVariant becomes an empty string, so a caller cannot tell a field without a value
// from an empty one.
QString SecretFormBase::text(const FormData &data, const QString &field) {
    return dataValue(data, field).toString();
}

// Works on the submitted data, where currentFolder looks at the live form; a value that cannot
// become a Summary gives the fallback.
Summary SecretFormBase::folderOf(const FormData &data, const Summary &fallback) {
    const QVariant value = dataValue(data, QStringLiteral("folder"));
    if (value.canConvert<Summary>())
        return value.value<Summary>();
    return fallback;
}
