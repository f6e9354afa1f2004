// Shows every shared control in one window and writes a picture of it:
//     controls_gallery --theme dark --language ar --width 767 --out gallery.png
// Run it under xvfb-run (see screenshots.sh next to it).
#include "model/build/PackageData.h"
#include "colors/TextStyles.h"
#include "colors/Themes.h"
#include "controls/AddSecretFab.h"
#include "controls/AppIconButton.h"
#include "controls/AppInfo.h"
#include "controls/AppMenu.h"
#include "controls/AppToggleButton.h"
#include "controls/BorderBox.h"
#include "controls/BoxTitle.h"
#include "controls/CancelButton.h"
#include "controls/CheckboxLabel.h"
#include "controls/CustomRoundedRectangleBorder.h"
#include "controls/DangerButton.h"
#include "controls/DetailsText.h"
#include "controls/DropDown.h"
#include "controls/FilledCircle.h"
#include "controls/FixedOutlinedButton.h"
#include "controls/FlowLayout.h"
#include "controls/HorizontalRule.h"
#include "controls/HyperLink.h"
#include "controls/IconLabel.h"
#include "controls/IconPopupMenu.h"
#include "controls/InfoPair.h"
#include "controls/InfoPairCopyable.h"
#include "controls/LabeledSwitch.h"
#include "controls/PaddedIcon.h"
#include "controls/PagePadding.h"
#include "controls/PageTitle.h"
#include "controls/QrCodeView.h"
#include "controls/RadioMenu.h"
#include "controls/RevealIcon.h"
#include "controls/ServerAvailabilityCheck.h"
#include "controls/ServerCheck.h"
#include "controls/TagChip.h"
#include "controls/TitledBox.h"
#include "controls/TitledBoxContent.h"
#include "controls/TitledBoxHeading.h"
#include "controls/ViewToggleIcon.h"
#include "ffi/CoreLib.h"
#include "ffi/CoreLibError.h"
#include "forms/FormBuilderForm.h"
#include "forms/FormCell.h"
#include "forms/FormKey.h"
#include "forms/FormWidget.h"
#include "forms/MultiLineFormCell.h"
#include "forms/NameFormCell.h"
#include "forms/TextFormCell.h"
#include "forms/TitleFormCell.h"
#include "icons/AppTheme.h"
#include "icons/GlyphIcon.h"
#include "l10n/AppLocalizationsScope.h"

#include <QApplication>
#include <QEnterEvent>
#include <QCommandLineParser>
#include "FormCellsPage.h"
#include "ConfirmPage.h"
#include "PasswordsPage.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool arabic = false;

QString sample(const char *english, const char *inArabic) {
    return QString::fromUtf8(arabic ? inArabic : english);
}

QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 8) {
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return holder;
}

QWidget *column(std::initializer_list<QWidget *> widgets, int spacing = 12) {
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return holder;
}

QWidget *section(const QString &title, QWidget *content) {
    return new TitledBox(new TitledBoxHeading(title), new TitledBoxContent(content));
}

AppIconButton *iconButton(char32_t icon, const QString &tooltip, bool toggle = false,
                          bool selected = false, bool disabled = false, bool handler = true) {
    AppIconButton::Options options;
    options.icon = icon;
    options.tooltip = tooltip;
    options.disabled = disabled;
    if (handler)
        options.onPressed = [] {};
    if (toggle) {
        options.selectedIcon = 0xE838;
        options.isSelected = selected;
        options.onToggle = [](bool) {};
    }
    return new AppIconButton(options);
}

// A box drawn with the per-side border: a thick blue top, a transparent
// right side, square bottom corners.
class BorderDemo : public QWidget {
public:
    BorderDemo() { setMinimumSize(160, 64); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        auto border =
            CustomRoundedRectangleBorder::uniform(BorderSide{QColor::fromRgba(0xFF71768B), 2}, 8);
        border.topSide = BorderSide{QColor::fromRgba(0xFF1056CF), 4};
        border.topLeftCornerSide = border.topSide;
        border.topRightCornerSide = border.topSide;
        border.rightSide = BorderSide{QColor(0, 0, 0, 0), 2};
        border.borderRadius.bottomLeft = QSizeF(0, 0);
        border.borderRadius.bottomRight = QSizeF(0, 0);
        border.paint(painter, QRectF(rect()).adjusted(0, 0, -1, -1));
    }
};

// A square of the other per-side border the form cells use: the focused frame.
class FocusDemo : public QWidget {
public:
    FocusDemo() { setMinimumSize(160, 64); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        CustomRoundedRectangleBorder::uniform(BorderSide{QColor::fromRgba(0xFF1056CF), 2}, 4)
            .paint(painter, QRectF(rect()).adjusted(0, 0, -1, -1));
    }
};

QWidget *buttons() {
    auto *popup =
        new IconPopupMenu(0xE5D4,
                          {PopupMenuCallback{[] {},
                                             [] {
                                                 return AppMenuEntry{QStringLiteral("rename"),
                                                                     QStringLiteral("Rename"),
                                                                     0xE3C9,
                                                                     {},
                                                                     true};
                                             }}},
                          QStringLiteral("more"), QStringLiteral("More"));
    auto *fab = new AddSecretFab([] {});
    return column({
        row({iconButton(0xE8B6, QStringLiteral("Search")),
             iconButton(0xE838, QStringLiteral("Favourite"), true, false),
             iconButton(0xE838, QStringLiteral("Favourite"), true, true),
             iconButton(0xE872, QStringLiteral("Delete"), false, false, true),
             iconButton(0xE88E, QString(), false, false, false, false),
             new ViewToggleIcon([](bool) {}, false), new ViewToggleIcon([](bool) {}, true),
             new CancelButton([] {}), popup, fab}),
        row({new DangerButton(QStringLiteral("Delete folder"), [] {}),
             new FixedOutlinedButton(QStringLiteral("Cancel"), [] {}),
             new FixedOutlinedButton(QStringLiteral("Submit"), {})}),
    });
}

QWidget *choices() {
    auto *radio = new RadioMenu(
        QStringLiteral("org"),
        {{QStringLiteral("individual"), sample("Individual", "فرد"), 0xE7FD, QStringLiteral("a")},
         {QStringLiteral("org"), sample("Organization", "منظمة"), 0xE0AF, QStringLiteral("b")},
         {QStringLiteral("group"), sample("Group", "مجموعة"), 0xE7EF, QStringLiteral("c")}},
        [](const QVariant &) {}, 4);
    DropDown::Options options;
    options.items = {{QStringLiteral("1Password (CSV)"), 0, {}},
                     {QStringLiteral("Bitwarden (CSV)"), 1, {}}};
    options.value = 1;
    options.monospace = true;
    options.isExpanded = true;
    options.onChanged = [](const QVariant &) -> QCoro::Task<std::optional<bool>> {
        co_return true;
    };
    auto *dropDown = new DropDown(options);
    auto *inert = new DropDown([] {
        DropDown::Options o;
        o.items = {{QStringLiteral("Default"), 0, {}}};
        o.value = 0;
        o.enabled = false;
        return o;
    }());
    auto *toggles = new AppToggleButton({new IconLabel(0xE2C7, QStringLiteral("Import"), {}, true),
                                         new IconLabel(0xE3B0, QStringLiteral("Scan QR"), {}, true),
                                         new QLabel(QStringLiteral("Paste"))},
                                        [](int, bool) {}, {false, true, false});
    return column(
        {radio, row({dropDown, inert}), toggles,
         new CheckboxLabel(
             QStringLiteral("verify"),
             sample("Verify the password before saving", "تحقق من كلمة المرور قبل الحفظ"), true,
             [](bool) {}),
         new LabeledSwitch(sample("Authenticator folder", "مجلد المصادقة"), true, [](bool) {}),
         new LabeledSwitch(QStringLiteral("Grid view"), false, [](bool) {})});
}

QWidget *boxes() {
    auto *tags = new QWidget;
    auto *flow = new FlowLayout(tags, 6, 6);
    for (const char *tag : {"work", "home", "banking", "family", "travel", "very-long-tag-name",
                            "<b>not bold</b>", "email", "servers", "shared"})
        flow->addWidget(new TagChip(QString::fromUtf8(tag), {}, [] {}));
    if (arabic)
        flow->addWidget(new TagChip(QStringLiteral("عمل")));

    auto *link = new HyperLink(QStringLiteral("https://example.com/status"),
                               QStringLiteral("Open the server's status page"));
    auto *unread = row({new FilledCircle(QColor::fromRgba(0xFF3970E9)),
                        new QLabel(QStringLiteral("Unread message"))});
    auto *info = column(
        {new InfoPair(sample("Folder", "المجلد"), QStringLiteral("Documents")),
         new InfoPairCopyable(QStringLiteral("Address"), QStringLiteral("0x2b4f8c1e9d0a77f3c2b1"),
                              QStringLiteral("0x2b4f…c2b1"))},
        8);
    auto *titled = new BorderBox(
        column({new BoxTitle(QStringLiteral("Box title"), TextStyles::titleSmall()),
                new HorizontalRule(0), new PagePadding(new QLabel(QStringLiteral("Page padding")))},
               0));
    return column({
        new PageTitle(sample("A page title that is long enough to be cut at the end of its line",
                             "عنوان صفحة طويل بما يكفي ليتم قصه في نهاية السطر")),
        info,
        tags,
        new HorizontalRule(4),
        row({new IconLabel(0xE2C7, QStringLiteral("Icon label"), {}, true),
             new PaddedIcon(new GlyphIcon(0xE88E)), new RevealIcon(true), new RevealIcon(false),
             unread}),
        new DetailsText(QStringLiteral("2026-12-14T13:00:00Z  commit 3f2a9c…  created secret")),
        link,
        titled,
        row({new BorderDemo, new FocusDemo}, 16),
        row({new AppInfo(false), new QrCodeView(QStringLiteral("https://example.com/pair"))}, 32),
    });
}

QWidget *servers() {
    ServerStatusResult answers;
    answers.addItem(Origin{QStringLiteral("Office server"), QStringLiteral("https://a.example")},
                    Result<SyncStatus>::ofValue(SyncStatus{}));
    answers.addItem(Origin{sample("Backup drive", "قرص النسخ الاحتياطي"),
                           QStringLiteral("file:///media/backup")},
                    Result<SyncStatus>::ofError(
                        std::make_exception_ptr(CoreLibError(QStringLiteral("unreachable")))));
    auto *shown = new ServerAvailabilityCheck({}, {}, [] {});
    shown->setResult(answers);
    // A row that is still asking.
    auto *waiting = new BorderBox(new PagePadding(new ServerCheck(
        Origin{QStringLiteral("Home"), QStringLiteral("https://home.example/tvm")}, {}, {})));
    return column({shown, waiting});
}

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

QWidget *gallery(int width) {
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(16);
    // Two columns from the large breakpoint on: buttons and choices beside the boxes.
    auto *controls = column({section(QStringLiteral("Buttons"), buttons()),
                             section(QStringLiteral("Choices"), choices())},
                            16);
    controls->layout()->addItem(
        new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *boxesSection = column({section(QStringLiteral("Boxes"), boxes())}, 16);
    boxesSection->layout()->addItem(
        new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *serversSection = section(QStringLiteral("Server availability"), servers());
    if (width >= 1200) {
        grid->addWidget(controls, 0, 0);
        grid->addWidget(boxesSection, 0, 1);
        grid->addWidget(serversSection, 1, 0, 1, 2);
    } else {
        grid->addWidget(controls, 0, 0);
        grid->addWidget(boxesSection, 1, 0);
        grid->addWidget(serversSection, 2, 0);
    }
    return page;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"theme", "default, dark or light", "theme", "default"},
                       {"language", "interface language", "code", "en"},
                       {"width", "window width", "pixels", "767"},
                       {"out", "picture to write", "file"},
                       {"menu", "also open a popup menu"},
                       {"page", "controls, forms, cells, passwords or confirm", "page", "controls"}});
    parser.process(app);
    const QString themeId = parser.value("theme");
    const int width = parser.value("width").toInt();
    arabic = parser.value("language") == QLatin1String("ar");

    PackageInfo package = PackageData::readFromPlatform();
    package.appName = QStringLiteral("Tolven Marrisca");
    PackageData::instance().initialize(package);
    AppTheme::apply(themeId, themeId == QLatin1String("dark"));
    // The QR code comes from the core library; without it the view shows its error.
    QFutureWatcher<void> watcher;
    QEventLoop loaded;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loaded, &QEventLoop::quit);
    watcher.setFuture(CoreLib::init());
    if (!watcher.isFinished())
        loaded.exec();
    try {
        watcher.future().waitForFinished();
    } catch (const std::exception &e) {
        qWarning("The core library did not start: %s", e.what());
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString pageName = parser.value("page");
    auto *scope =
        new AppLocalizationsScope(parser.value("language"), [width, pageName](QWidget *) {
            if (pageName == QLatin1String("cells"))
                return formCellsPage(width, arabic);
            if (pageName == QLatin1String("passwords"))
                return passwordsPage(width);
            if (pageName == QLatin1String("confirm"))
                return confirmPage(width);
            return pageName == QLatin1String("forms") ? forms(width) : gallery(width);
        });
    layout->addWidget(scope);
    window.resize(width, 400);
    window.show();
    window.resize(width, window.heightForWidth(width) > 0 ? window.heightForWidth(width)
                                                          : window.sizeHint().height());

    const QString out = parser.value("out");
    if (out.isEmpty())
        return app.exec();
    if (parser.isSet("menu")) {
        QTimer::singleShot(300, &window, [&window] {
            auto *more = window.findChild<IconPopupMenu *>(QStringLiteral("more"));
            if (more)
                more->click();
        });
    }
    // Leave the core library time to draw the QR code, then take the picture.
    QTimer::singleShot(1500, &app, [&window, out, &app] {
        window.resize(window.width(), window.sizeHint().height());
        QTimer::singleShot(200, &app, [&window, out, &app] {
            QPixmap picture = window.grab();
            if (QMenu *menu = AppMenu::shownMenu()) {
                QPainter painter(&picture);
                painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
            }
            picture.save(out);
            app.quit();
        });
    });
    return app.exec();
}
