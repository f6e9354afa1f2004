// The link, date, file and choice cells, the sections and the navigation
// row, editing beside viewing.
#include "CellsPage.h"

#include "PageParts.h"
#include "Shot.h"

#include "forms/DateTimeFormCell.h"
#include "forms/EmailFormCell.h"
#include "forms/ExpandFormSection.h"
#include "forms/FileFormCell.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormKey.h"
#include "forms/FormNavigation.h"
#include "forms/IdentityFormCell.h"
#include "forms/LinkLauncher.h"
#include "forms/NameForm.h"
#include "forms/PhoneFormCell.h"
#include "forms/TextFormCell.h"
#include "forms/UrlFormCell.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// Builds one column of sample cells, once for each side of the page. The key and the read-only
// flag go to the cells and to the note inside the sections, so the two columns differ only in how
// they behave, apart from the navigation row at the end. The holder has no parent here; the caller
// takes it over by placing it in its layout.
QWidget *cells(FormKey *key, bool readOnly, bool arabic) {
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new IdentityFormCell(key, IdentityKind::passport, readOnly));

    UrlFormCell::UrlOptions web;
    web.name = QStringLiteral("website");
    web.formKey = key;
    web.label = arabic ? QString::fromUtf8("الموقع") : QStringLiteral("Website");
    web.readOnly = readOnly;
    web.initialValue = QStringLiteral("https://bank.example.com/login");
    column->addWidget(new UrlFormCell(web));

    // The same cell type as the website, but limited to the geo: scheme and given its own link
    // transformer. The label function returns its first argument untouched, so a value of
    // geo:48.137,11.575 yields exactly that text.
    UrlFormCell::UrlOptions geo;
    geo.name = QStringLiteral("geo");
    geo.formKey = key;
    geo.label = arabic ? QString::fromUtf8("الموقع الجغرافي") : QStringLiteral("Position");
    geo.readOnly = readOnly;
    geo.schemes = {QStringLiteral("geo:")};
    geo.initialValue = QStringLiteral("geo:48.137,11.575");
    geo.linkTransformer = &LinkLauncher::geoOpenStreetMapTransformer;
    geo.linkLabel = [](const QString &value, const QString &) { return value; };
    column->addWidget(new UrlFormCell(geo));

    ContactLinkFormCell::LinkOptions mail;
    mail.name = QStringLiteral("email");
    mail.formKey = key;
    mail.label = arabic ? QString::fromUtf8("البريد") : QStringLiteral("Email");
    mail.readOnly = readOnly;
    mail.initialValue = QStringLiteral("ana@example.com");
    mail.types = {TypeParameter(TypeParameter_Home{}), TypeParameter(TypeParameter_Work{})};
    column->addWidget(new EmailFormCell(mail));

    // Starts as a copy of the email options, which carries over the form key, the read-only flag
    // and the Home and Work types. Name, label and value have to be replaced, or two cells would
    // use the name "email" under one key.
    ContactLinkFormCell::LinkOptions phone = mail;
    phone.name = QStringLiteral("phone");
    phone.label = arabic ? QString::fromUtf8("الهاتف") : QStringLiteral("Phone");
    phone.initialValue = QStringLiteral("+49 30 1234567");
    column->addWidget(new PhoneFormCell(phone));

    DateTimeFormCell::DateOptions date;
    date.name = QStringLiteral("expires");
    date.formKey = key;
    date.label = arabic ? QString::fromUtf8("تاريخ الانتهاء") : QStringLiteral("Expires");
    date.readOnly = readOnly;
    // A fixed day at midnight UTC, so the value depends neither on the day of the run nor on the
    // machine's time zone.
    date.date = QDateTime(QDate(2027, 5, 31), QTime(0, 0), Qt::UTC);
    date.format = QStringLiteral("yMd");
    column->addWidget(new DateTimeFormCell(date));

    FileFormCell::FileOptions file;
    file.name = QStringLiteral("file");
    file.formKey = key;
    file.label = arabic ? QString::fromUtf8("الملف") : QStringLiteral("File");
    file.readOnly = readOnly;
    file.filePath = QStringLiteral("/home/ana/Documents/passport-scan.pdf");
    file.cellDecoration.last = true;
    column->addWidget(new FileFormCell(file));

    column->addSpacing(16);
    ExpandFormSection::Options more;
    more.title = arabic ? QString::fromUtf8("ملاحظات") : QStringLiteral("Notes");
    more.formKey = key;
    more.expanded = true;
    // The section gets a function that makes its content rather than a finished widget. It
    // captures by value because the options may be used after this call has returned; the key is
    // still only a pointer, so the form key behind it has to live on.
    more.child = [key, readOnly, arabic]() -> QWidget * {
        TextFormCell::TextOptions t;
        t.name = QStringLiteral("note");
        t.formKey = key;
        t.readOnly = readOnly;
        t.label = arabic ? QString::fromUtf8("ملاحظة") : QStringLiteral("Note");
        t.initialValue = QStringLiteral("Renew at the town hall");
        t.cellDecoration.last = true;
        return new TextFormCell(t);
    };
    column->addWidget(new ExpandFormSection(more));
    // Copied once the first section's options are complete, so it keeps the key and the content
    // function. Only the title and the collapsed state differ.
    ExpandFormSection::Options closed = more;
    closed.title = arabic ? QString::fromUtf8("حقول أخرى") : QStringLiteral("More fields");
    closed.expanded = false;
    column->addWidget(new ExpandFormSection(closed));
    // The navigation row belongs to editing alone. Its first two entries stay empty and the third
    // is a callback that does nothing, enough for a picture.
    if (!readOnly) {
        column->addSpacing(8);
        column->addWidget(new FormNavigation({std::nullopt, std::nullopt, [] {}}));
    }
    return holder;
}

// Puts the editing and the viewing column into one grid, each with its own key and form, so that
// fields of the same name don't meet in one form.
QWidget *cellsWindowContent(int width, bool arabic) {
    // Static, because the cells keep working with pointers to the keys after this function
    // returns. A second call reuses the same four objects.
    static FormKey editKey;
    static FormKey viewKey;
    static FormBuilderForm editForm;
    static FormBuilderForm viewForm;
    // Attached before the cells are built, so a key handed to a cell already has its form.
    editKey.attach(&editForm);
    viewKey.attach(&viewForm);
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(24);
    grid->addWidget(titled(QStringLiteral("Editing"), cells(&editKey, false, arabic)), 0, 0,
                    Qt::AlignTop);
    // From a width of 1200 the viewing column sits at row 0, column 1, beside editing; at 1199 it
    // moves to row 1, column 0, below it.
    grid->addWidget(titled(QStringLiteral("Viewing"), cells(&viewKey, true, arabic)),
                    width >= 1200 ? 0 : 1, width >= 1200 ? 1 : 0, Qt::AlignTop);
    return page;
}

} // namespace

// The coroutine lambda captures nothing and takes the shot by reference, so the shot must outlive
// the whole run. The core library is awaited before the window is built.
Page cellsPage() {
    return {"cells",
            "the link, date, file and choice cells, editing beside viewing",
            {},
            [](Shot &shot) -> QCoro::Task<void> {
                co_await Shot::loadCoreLibrary();
                QWidget *window = shot.showWindow(
                    [&shot](QWidget *) { return cellsWindowContent(shot.width(), shot.arabic()); },
                    0);
                co_await shot.finishFitted(window, 1500);
            }};
}
