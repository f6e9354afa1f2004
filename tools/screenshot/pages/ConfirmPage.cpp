/*
 * Builds a page of four panels: a tag editor with a one-time code, two folder deletion dialogs and
 * a server deletion dialog. Both folder dialogs come from the same helper, and one of them is then
 * driven a step further. The input is not given while building but by two single-shot timers,
 * which fire once the event loop runs, so the content has to be in place first. The page entry at
 * the end loads the core library, shows the window and finishes the picture.
 */
#include "ConfirmPage.h"

#include "PageParts.h"
#include "Shot.h"

#include "controls/FixedAutoComplete.h"
#include "dialogs/ConfirmWithWarning.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"
#include "forms/TagEditor.h"
#include "forms/TagsFormCell.h"
#include "forms/TotpCodeFormCell.h"
#include "forms/dialogs/ConfirmDelete.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each call makes a new dialog with the same options, so the two stages can be shown side by side.
// The name "Work" is the one the timer below types to confirm.
ConfirmDelete *deleteFolder() {
    ConfirmDelete::Options o;
    o.name = QStringLiteral("Work");
    o.title = QStringLiteral("Delete Folder");
    o.text = QStringLiteral("Are you sure you want to permanently delete this folder?");
    o.fieldTitle = QStringLiteral("Type the folder name to confirm:");
    o.notice = QStringLiteral("Deletion is permanent, it cannot be undone.");
    return new ConfirmDelete(o);
}

// Lays the panels out two by two from a width of 1200, and in rows 0 to 3 of a single column below
// that. The key and form are static because the cells hold on to the key after the return.
QWidget *confirmContent(int width) {
    static FormKey key;
    static FormBuilderForm form;
    key.attach(&form);
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(24);
    const bool wide = width >= 1200;

    auto *cells = new QWidget;
    auto *column = new QVBoxLayout(cells);
    column->setContentsMargins(0, 0, 0, 0);
    TagsFormCell::TagsOptions t;
    t.formKey = &key;
    t.label = QStringLiteral("Tags");
    t.initialValue = {QStringLiteral("Banking"), QStringLiteral("family"), QStringLiteral("work")};
    t.suggestions = QStringList{QStringLiteral("Work"), QStringLiteral("Workshop"),
                                QStringLiteral("network"), QStringLiteral("home")};
    t.cellDecoration = CellDecoration::lone();
    auto *tags = new TagsFormCell(t);
    column->addWidget(tags);
    column->addSpacing(120);
    column->addWidget(new TotpCodeFormCell(
        &key, QStringLiteral("otpauth://totp/Example:ana@example.com?secret=JBFHX9CSUMMI2IFV")));
    column->addStretch(1);
    // With the tags cell as context, the timer is dropped if the cell is destroyed first. Of the
    // four suggestions, Work, Workshop and network contain "wo" and home does not.
    QTimer::singleShot(300, tags, [tags] {
        QLineEdit *input = tags->editor()->input();
        input->setFocus();
        input->setText(QStringLiteral("wo"));
    });
    grid->addWidget(titled(QStringLiteral("Tags and one-time code"), cells), 0, 0, Qt::AlignTop);

    ConfirmDelete *nameStage = deleteFolder();
    grid->addWidget(titled(QStringLiteral("Delete folder: name"), framed(nameStage)), wide ? 0 : 1,
                    wide ? 1 : 0, Qt::AlignTop);
    ConfirmDelete *identityStage = deleteFolder();
    grid->addWidget(titled(QStringLiteral("Delete folder: identity"), framed(identityStage)),
                    wide ? 1 : 2, 0, Qt::AlignTop);
    // Typed right, so the next picture shows the identity stage.
    QTimer::singleShot(200, identityStage, [identityStage] {
        // Found by object name, so a rename of that input in the dialog has to be followed here.
        auto *name = identityStage->findChild<QLineEdit *>(QStringLiteral("name-input"));
        name->setText(QStringLiteral("Work"));
        // QLineEdit sends textEdited only for a user's typing, not for setText, so the signal is
        // sent by hand before the submit.
        emit name->textEdited(name->text());
        identityStage->submit();
    });
    grid->addWidget(titled(QStringLiteral("Delete server"), framed(new ConfirmDeleteServer)),
                    wide ? 1 : 3, wide ? 1 : 0, Qt::AlignTop);
    return page;
}

} // namespace

Page confirmPage() {
    return {"confirm",
            "tags with suggestions, the one-time code and the deletion confirmations",
            {},
            [](Shot &shot) -> QCoro::Task<void> {
                co_await Shot::loadCoreLibrary();
                QWidget *window =
                    shot.showWindow([&shot](QWidget *) { return confirmContent(shot.width()); }, 0);
                co_await shot.finishFitted(window, 1500);
            }};
}
