#include "ConfirmPage.h"

#include "controls/FixedAutoComplete.h"
#include "forms/dialogs/ConfirmDelete.h"
#include "dialogs/ConfirmWithWarning.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"
#include "forms/TagEditor.h"
#include "forms/TagsFormCell.h"
#include "forms/TotpCodeFormCell.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QWidget *titled(const QString &title, QWidget *content) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    layout->addWidget(content);
    return box;
}

QWidget *framed(QWidget *content) {
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return frame;
}

ConfirmDelete *deleteFolder() {
    ConfirmDelete::Options o;
    o.name = QStringLiteral("Work");
    o.title = QStringLiteral("Delete Folder");
    o.text = QStringLiteral("Are you sure you want to permanently delete this folder?");
    o.fieldTitle = QStringLiteral("Type the folder name to confirm:");
    o.notice = QStringLiteral("Deletion is permanent, it cannot be undone.");
    return new ConfirmDelete(o);
}
} // namespace

QWidget *confirmPage(int width) {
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
        &key, QStringLiteral("otpauth://totp/Example:ana@example.com?secret=JBSWY3DPEHPK3PXP")));
    column->addStretch(1);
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
        auto *name = identityStage->findChild<QLineEdit *>(QStringLiteral("name-input"));
        name->setText(QStringLiteral("Work"));
        emit name->textEdited(name->text());
        identityStage->submit();
    });
    grid->addWidget(titled(QStringLiteral("Delete server"), framed(new ConfirmDeleteServer)),
                    wide ? 1 : 3, wide ? 1 : 0, Qt::AlignTop);
    return page;
}
