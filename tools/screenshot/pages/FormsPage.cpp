// A form of stacked cells twice: editing with an error, and viewing with
// the copy button of a hovered cell.
#include "FormsPage.h"

#include "PageParts.h"
#include "Shot.h"

#include "forms/FormCell.h"
#include "forms/FormKey.h"
#include "forms/FormWidget.h"
#include "forms/MultiLineFormCell.h"
#include "forms/NameFormCell.h"
#include "forms/TextFormCell.h"
#include "forms/TitleFormCell.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QTimer>

namespace {

// A form of stacked cells, editing: a name cell with its availability mark
// and an error, a website cell and a note.
class EditForm : public FormWidget<QString> {
public:
    explicit EditForm(FormKey *key)
        : FormWidget(options(key), std::nullopt,
                     [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; }) {
        TitleFormCell::TitleOptions title;
        title.name = QStringLiteral("title");
        title.title = sample("Login details", "تفاصيل تسجيل الدخول");
        title.cellDecoration.first = true;
        cellsLayout()->addWidget(new TitleFormCell(title));
        NameFormCell::NameOptions name;
        name.formKey = key;
        name.label = sample("Name", "الاسم");
        name.initialValue = QStringLiteral("   ");
        name.validator = [this](const QVariant &v) { return nameValidator(v); };
        name.checkAvailability = [](QString) -> QCoro::Task<bool> { co_return false; };
        cellsLayout()->addWidget(new NameFormCell(name));
        TextFormCell::TextOptions site;
        site.name = QStringLiteral("website");
        site.formKey = key;
        site.label = sample("Website", "الموقع");
        site.optional = true;
        site.hint = QStringLiteral("https://");
        cellsLayout()->addWidget(new TextFormCell(site));
        MultiLineFormCell::MultiLineOptions note;
        note.name = QStringLiteral("comment");
        note.formKey = key;
        note.label = sample("Comment", "تعليق");
        note.optional = true;
        note.initialValue = QStringLiteral("First line of the comment\nand a second one");
        note.cellDecoration.last = true;
        cellsLayout()->addWidget(new MultiLineFormCell(note));
    }

private:
    static Options options(FormKey *key) {
        Options o;
        o.formKey = key;
        o.showActions = true;
        o.onCancel = [] {};
        return o;
    }
    QCoro::Task<QString> getFormDataType(FormData) override { co_return QString(); }
};

// The same shape read-only: values offered for copying.
class ViewForm : public FormWidget<QString> {
public:
    explicit ViewForm(FormKey *key)
        : FormWidget(options(key), std::nullopt,
                     [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; }) {
        const QList<std::pair<QString, QString>> rows{
            {sample("Username", "اسم المستخدم"), QStringLiteral("alice@example.com")},
            {QStringLiteral("Website"),
             QStringLiteral("https://accounts.example.com/a/very/long/path/that/scrolls/sideways")},
            {QStringLiteral("<b>Markup label</b>"), QStringLiteral("<i>shown as text</i>")}};
        for (int i = 0; i < rows.size(); ++i) {
            TextFormCell::TextOptions cell;
            cell.name = QStringLiteral("row%1").arg(i);
            cell.fieldKey = cell.name;
            cell.formKey = key;
            cell.label = rows[i].first;
            cell.initialValue = rows[i].second;
            cell.readOnly = true;
            cell.cellDecoration.first = i == 0;
            cell.cellDecoration.last = i == rows.size() - 1;
            cellsLayout()->addWidget(new TextFormCell(cell));
        }
    }

private:
    static Options options(FormKey *key) {
        Options o;
        o.formKey = key;
        o.readOnly = true;
        return o;
    }
    QCoro::Task<QString> getFormDataType(FormData) override { co_return QString(); }
};

FormKey editKey;
FormKey viewKey;

QWidget *forms(int width) {
    auto *edit = new EditForm(&editKey);
    auto *view = new ViewForm(&viewKey);
    // Submitting the empty name shows the form's error beside the label.
    QTimer::singleShot(0, edit, [edit] { edit->onTextFieldSubmitted(); });
    QTimer::singleShot(0, view, [view] {
        if (auto *cell = view->findChild<FormCell *>()) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(cell, &enter);
        }
    });
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(24);
    grid->addWidget(section(QStringLiteral("Editing"), edit), 0, 0, Qt::AlignTop);
    grid->addWidget(section(QStringLiteral("Viewing"), view), width >= 1200 ? 0 : 1,
                    width >= 1200 ? 1 : 0, Qt::AlignTop);
    grid->setRowStretch(2, 1);
    return page;
}

} // namespace

Page formsPage() {
    return {"forms",
            "a form of stacked cells, editing with an error beside viewing",
            {},
            [](Shot &shot) -> QCoro::Task<void> {
                setArabicSamples(shot.arabic());
                co_await Shot::loadCoreLibrary();
                QWidget *window =
                    shot.showWindow([&shot](QWidget *) { return forms(shot.width()); }, 0);
                co_await shot.finishFitted(window, 1500);
            }};
}
