// Every shared control in one window: buttons, choices, boxes and the
// server availability rows; --menu also opens a popup menu.
#include "ControlsPage.h"

#include "PageParts.h"
#include "Shot.h"

#include "colors/TextStyles.h"
#include "controls/AddSecretFab.h"
#include "controls/AppIconButton.h"
#include "controls/AppInfo.h"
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
#include "controls/ViewToggleIcon.h"
#include "ffi/CoreLibError.h"
#include "icons/GlyphIcon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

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
    if (arabicSamples())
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

Page controlsPage() {
    return {"controls",
            "every shared control: buttons, choices, boxes, server rows",
            {{QStringLiteral("menu"), QStringLiteral("also open a popup menu")}},
            [](Shot &shot) -> QCoro::Task<void> {
                setArabicSamples(shot.arabic());
                // The QR code comes from the core library.
                co_await Shot::loadCoreLibrary();
                QWidget *window =
                    shot.showWindow([&shot](QWidget *) { return gallery(shot.width()); }, 0);
                if (shot.isSet(QStringLiteral("menu")))
                    QTimer::singleShot(300, window, [window] {
                        if (auto *more = window->findChild<IconPopupMenu *>(QStringLiteral("more")))
                            more->click();
                    });
                co_await shot.finishFitted(window, 1500);
            }};
}
