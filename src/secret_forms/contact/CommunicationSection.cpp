/*
 * Shows the four contact lists of a card and, in edit mode, lets their entries be changed and
 * added. The constructor copies the card's lists into working lists, and build turns those into
 * cells with one builder per list. A change runs from a cell through its onChanged into the
 * working list and the form value, while a menu item appends to the working list, builds the
 * section again and moves the focus. The frames come from a counter that startCells resets and
 * nextCell advances, so cells have to be created in the order in which they stand.
 */
#include "secret_forms/contact/CommunicationSection.h"

#include "controls/ControlCatalogue.h"
#include "forms/EmailFormCell.h"
#include "forms/PhoneFormCell.h"
#include "forms/TitleFormCell.h"
#include "forms/UrlFormCell.h"
#include "l10n/AppLocalizations.h"
#include "model/AddressPropertyExtension.h"
#include "model/TextOrUriPropertyExtension.h"
#include "model/TypeParameterExtension.h"

#include <QVBoxLayout>

namespace {

// Wraps a TYPE that is carried as plain text. fromLatin1 reads one byte per character, so the
// names passed here have to stay within Latin-1.
TypeParameter extension(const char *name) {
    return TypeParameter(TypeParameter_Extension_{QString::fromLatin1(name)});
}

// Without an own type the choices come back unchanged. An e-mail entry of type "pager" gets home,
// work, other, pager, so its drop-down can still offer the type the card holds; an entry of type
// work gets just the three.
QList<TypeParameter> withOwn(QList<TypeParameter> choices, const std::optional<TypeParameter> &own) {
    if (own && !choices.contains(*own))
        choices.append(*own);
    return choices;
}

const TypeParameter home{TypeParameter_Home{}};
const TypeParameter work{TypeParameter_Work{}};

} // namespace

QList<TypeParameter> CommunicationSection::telTypes(const std::optional<TypeParameter> &own) {
    return withOwn({TypeParameter(TypeParameter_Telephone{TelephoneType::cell}), home, work,
                    extension("fax"), extension("pager")},
                   own);
}

QList<TypeParameter> CommunicationSection::emailTypes(const std::optional<TypeParameter> &own) {
    return withOwn({home, work, extension("other")}, own);
}

QList<TypeParameter> CommunicationSection::urlTypes(const std::optional<TypeParameter> &own) {
    return withOwn({extension("home page"), home, work, extension("other")}, own);
}

QList<TypeParameter> CommunicationSection::imppTypes(const std::optional<TypeParameter> &own) {
    return withOwn({home, work, extension("other")}, own);
}

CommunicationSection::CommunicationSection(ContactSectionInputs inputs, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:communication"), parent) {
    // The parameter was moved into the base class, so the card has to be read through the
    // accessor; the plain name would reach the moved-from object.
    if (const std::optional<Vcard> &card = this->inputs().vcard) {
        _tel = card->tel;
        _email = card->email;
        _url = card->url;
        _impp = card->impp;
    }
    if (!isReadOnly()) {
        // This has to come before rebuild, which makes one cell per entry of the working lists.
        // Web and messaging addresses get no blank entry and begin without cells until one is
        // added from the menu.
        _tel = toListWithDefault(_tel, TextOrUriProperty(TextOrUriProperty_Text{}));
        _email = toListWithDefault(_email, TextProperty{});
    }
    // The virtual build can be reached from here because the object is already a
    // CommunicationSection; called from the base constructor, it would still be pure.
    rebuild();
}

// When editing, the list title labels entry 0 and the other entries have no label. Read-only, the
// title stands above the group as a cell of its own, so each entry is labelled with its type
// instead, or not at all when it has none.
std::optional<QString> CommunicationSection::labelOf(int index, const QString &listTitle,
                                                     const std::optional<TypeParameter> &type) {
    if (!isReadOnly())
        return firstLabel(index, listTitle);
    if (!type)
        return std::nullopt;
    return TypeParameterExtension::title(*type, controlCatalogue(this));
}

QWidget *CommunicationSection::build() {
    const AppLocalizations &texts = controlCatalogue(this);
    const bool ro = isReadOnly();
    struct Shown {
        bool shown;
        size_t size;
    };
    // The sizes are taken before any cell exists, because nextCell can only mark the last cell of
    // a group when the total is known beforehand. The order here is the one the add calls below
    // index into.
    const Shown lists[] = {{!isListFieldEmptyForRender(_tel, ro), _tel.size()},
                           {!isListFieldEmptyForRender(_email, ro), _email.size()},
                           {!isListFieldEmptyForRender(_url, ro), _url.size()},
                           {!isListFieldEmptyForRender(_impp, ro), _impp.size()}};
    int count = 0;
    // Read-only, each shown list counts one more for its title: two telephones and one e-mail give
    // 3 + 2 = 5. The same lists give 2 + 1 = 3 when editing.
    for (const Shown &list : lists)
        if (list.shown)
            count += int(list.size) + (ro ? 1 : 0);
    // When editing, all lists form one bordered group under the section title, so no cell is
    // marked first and only the very last one closes it. Read-only, each group starts its own
    // count below, which replaces this one.
    startCells(count, !ro);

    // getFieldsList: the four lists, each under its title when read-only.
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    // Read-only, each list is a group of its own under its title, 16 apart.
    column->setSpacing(ro ? gap : 0);
    const auto add = [&](const Shown &list, const char *titleName, const QString &title,
                         QWidget *(CommunicationSection::*cells)()) {
        if (!list.shown)
            return;
        // The cells go on with the frame count started above, across all four lists. An empty list
        // still gets its list cell here, since only the read-only form leaves it out.
        if (!ro) {
            column->addWidget((this->*cells)());
            return;
        }
        // The title and its entries touch; the gap stands between groups.
        startCells(int(list.size) + 1, false);
        auto *group = new QWidget;
        auto *groupColumn = new QVBoxLayout(group);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(0);
        TitleFormCell::TitleOptions t;
        t.name = QString::fromLatin1(titleName);
        t.formKey = inputs().formKey;
        // The title must take its frame before the entries are built. With two telephones the
        // count is 3: the title is first, the first entry is neither first nor last, and the
        // second entry closes the group.
        t.cellDecoration = nextCell();
        t.title = title;
        auto *heading = new TitleFormCell(std::move(t));
        heading->setObjectName(QString::fromLatin1(titleName));
        groupColumn->addWidget(heading);
        groupColumn->addWidget((this->*cells)());
        column->addWidget(group);
    };
    // These calls fix both the order on screen and the order in which frames are handed out, so
    // they have to follow the order of the lists array.
    add(lists[0], "phoneTitle", texts.telInput(), &CommunicationSection::getTelFields);
    add(lists[1], "emailTitle", texts.emailInput(), &CommunicationSection::getEmailFields);
    add(lists[2], "urlTitle", texts.website(), &CommunicationSection::getUrlFields);
    add(lists[3], "imppTitle", texts.imppInput(), &CommunicationSection::getImppFields);

    // A new entry takes the focus, where the person goes on typing.
    const QList<AddItem> items{
        {texts.telInput(), QStringLiteral("add-tel"),
         [this] {
             // The entry has to be in the working list before rebuild, which reads it from there,
             // and the focus comes last because it looks for the new cell by name. With one
             // telephone present the list grows to 2 and the focus goes to "tel_1".
             _tel.push_back(TextOrUriProperty(TextOrUriProperty_Text{}));
             rebuild();
             focusEntry(QStringLiteral("tel"), _tel.size() - 1);
         }},
        {texts.emailInput(), QStringLiteral("add-email"),
         [this] {
             _email.push_back(TextProperty{});
             rebuild();
             focusEntry(QStringLiteral("email"), _email.size() - 1);
         }},
        {texts.homePage(), QStringLiteral("add-url"),
         [this] {
             // The list may be empty until now, in which case the new entry is "url_0" and, as the
             // first of its list, carries the label.
             _url.push_back(UriProperty{});
             rebuild();
             focusEntry(QStringLiteral("url"), _url.size() - 1);
         }},
        {texts.imppInput(), QStringLiteral("add-impp"),
         [this] {
             _impp.push_back(UriProperty{});
             rebuild();
             focusEntry(QStringLiteral("impp"), _impp.size() - 1);
         }},
    };
    // With no cells below it, the title has to close the border of the group itself.
    return titledGroup(texts.communication(), fields, items, count == 0);
}

// Each call takes the next frame, so it has to be made exactly once per cell and in display order.
// Error and submit action go by the entry's own name, such as "tel_1", not by the list's.
ContactLinkFormCell::LinkOptions
CommunicationSection::linkCell(const QString &childName, int index, const QString &title,
                               const QString &value, const std::optional<TypeParameter> &type,
                               QList<TypeParameter> types) {
    ContactLinkFormCell::LinkOptions l;
    l.name = childName;
    l.formKey = inputs().formKey;
    l.cellDecoration = nextCell();
    l.label = labelOf(index, title, type);
    l.errorText = inputs().errorOf(childName);
    l.readOnly = isReadOnly();
    l.initialValue = value;
    l.type = type;
    l.types = std::move(types);
    l.onSubmitted = inputs().submitAs(childName);
    l.readOnlyPopupMenuItems = copyMenu(value);
    return l;
}

QWidget *CommunicationSection::getTelFields() {
    const QString title = controlCatalogue(this).telInput();
    // The list is handed over by reference and the change callbacks write into it. Appending may
    // move its entries in memory, which does no harm as the callbacks keep the vector and an
    // index, not a pointer to an entry.
    return listCell<TextOrUriProperty>(
        QStringLiteral("tel"), _tel,
        [this, title](const QString &childName, int index, const TextOrUriProperty &entry,
                      std::function<void(TextOrUriProperty)> onChanged) -> QWidget * {
            const std::optional<Parameters> parameters =
                TextOrUriPropertyExtension::parameters(entry);
            const std::optional<TypeParameter> type = findFirstTypeParameter(parameters);
            const QString value = TextOrUriPropertyExtension::value(entry);
            ContactLinkFormCell::LinkOptions l =
                linkCell(childName, index, title, value, type, telTypes(type));
            // Each change starts from the parameters the entry had when the cell was built, so
            // choosing work and then home replaces the first TYPE twice instead of piling types
            // up. The result is a text property whatever the entry was before; entries that are
            // not changed keep their form.
            l.onChanged = [onChanged, parameters](const QString &text, const TypeParameter &t) {
                onChanged(TextOrUriProperty(TextOrUriProperty_Text{
                    TextProperty{.value = text, .parameters = setFirstTypeParameter(parameters, t)}}));
            };
            auto *cell = new PhoneFormCell(std::move(l));
            cell->setObjectName(childName + QStringLiteral("-cell"));
            return cell;
        });
}

QWidget *CommunicationSection::getEmailFields() {
    const QString title = controlCatalogue(this).emailInput();
    return listCell<TextProperty>(
        QStringLiteral("email"), _email,
        [this, title](const QString &childName, int index, const TextProperty &entry,
                      std::function<void(TextProperty)> onChanged) -> QWidget * {
            const std::optional<TypeParameter> type = findFirstTypeParameter(entry.parameters);
            ContactLinkFormCell::LinkOptions l =
                linkCell(childName, index, title, entry.value, type, emailTypes(type));
            // The parameters are copied into the callback because the entry is a temporary that
            // listCell makes for this one call; a reference to it would dangle by the time the
            // person types.
            l.onChanged = [onChanged, parameters = entry.parameters](const QString &text,
                                                                    const TypeParameter &t) {
                onChanged(TextProperty{.value = text,
                                       .parameters = setFirstTypeParameter(parameters, t)});
            };
            auto *cell = new EmailFormCell(std::move(l));
            cell->setObjectName(childName + QStringLiteral("-cell"));
            return cell;
        });
}

QWidget *CommunicationSection::getUrlFields() {
    return uriFields(QStringLiteral("url"), _url, controlCatalogue(this).website(),
                     {QStringLiteral("https:"), QStringLiteral("http:")}, &urlTypes);
}

QWidget *CommunicationSection::getImppFields() {
    return uriFields(QStringLiteral("impp"), _impp, controlCatalogue(this).imppInput(),
                     {QStringLiteral("impp:")}, &imppTypes);
}

// Serves both lists of URI entries, which differ in name, label, schemes and type choices. The
// list has to be a member of the section, not a local vector, since the change callbacks go on
// writing into it after this returns.
QWidget *CommunicationSection::uriFields(
    const QString &name, std::vector<UriProperty> &list, const QString &label, QStringList schemes,
    QList<TypeParameter> (*types)(const std::optional<TypeParameter> &)) {
    return listCell<UriProperty>(
        name, list,
        [this, label, schemes, types](const QString &childName, int index,
                                      const UriProperty &entry,
                                      std::function<void(UriProperty)> onChanged) -> QWidget * {
            const std::optional<TypeParameter> type = findFirstTypeParameter(entry.parameters);
            UrlFormCell::UrlOptions u;
            u.name = childName;
            u.formKey = inputs().formKey;
            u.fieldKey = childName + QStringLiteral("-input");
            u.cellDecoration = nextCell();
            u.label = labelOf(index, label, type);
            u.errorText = inputs().errorOf(childName);
            u.optional = true;
            u.readOnly = isReadOnly();
            u.initialValue = entry.value;
            u.type = type;
            // The choices are worked out per entry, as each may add its own type; that is why a
            // function is passed in and not a finished list.
            u.types = types(type);
            u.schemes = schemes;
            u.onSubmitted = inputs().submitAs(childName);
            u.readOnlyPopupMenuItems = copyMenu(entry.value);
            u.onUrlChanged = [onChanged, parameters = entry.parameters](const QString &address,
                                                                       const TypeParameter &t) {
                onChanged(UriProperty{.value = address,
                                      .parameters = setFirstTypeParameter(parameters, t)});
            };
            auto *cell = new UrlFormCell(std::move(u));
            // Read-only, the cell itself takes the name that fieldKey holds, for example
            // "url_0-input".
            if (isReadOnly())
                cell->setObjectName(childName + QStringLiteral("-input"));
            return cell;
        });
}
