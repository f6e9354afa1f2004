/*
 * Edits or shows the companies, job titles and roles of a contact card under one heading. The
 * constructor copies the three lists out of the card and calls rebuild(), and build() turns the
 * lists into cells. Titles and roles share textFields(), while a company passes through
 * companyText() for display and companyOf() when typed text comes back. The add actions append an
 * entry to a list, rebuild, and then move the focus to the new cell.
 */
#include "secret_forms/contact/OrganizationalSection.h"

#include "controls/ControlCatalogue.h"
#include "forms/TextFormCell.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

// Empty parts are dropped before joining, so {"Acme", "", "Research"} reads "Acme;Research"
// without a doubled separator.
QString OrganizationalSection::companyText(const TextListProperty &company) {
    QStringList parts;
    for (const QString &part : company.value)
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(';'));
}

TextListProperty OrganizationalSection::companyOf(const QString &text) {
    TextListProperty company;
    company.delimiter = TextListDelimiter::semiColon;
    // Splitting an empty string would yield one empty part, so empty text is kept apart and leaves
    // the value without parts. Otherwise empty parts survive: "Acme;;Research" gives three parts,
    // the middle one empty.
    if (!text.isEmpty()) {
        const QStringList parts = text.split(QLatin1Char(';'));
        company.value.assign(parts.begin(), parts.end());
    }
    return company;
}

OrganizationalSection::OrganizationalSection(ContactSectionInputs inputs, QWidget *parent)
    : ContactListSection(std::move(inputs), QStringLiteral("contact:organization"), parent) {
    // The parameter of the same name has been moved into the base class by now, so the card is
    // read through the accessor.
    if (const std::optional<Vcard> &card = this->inputs().vcard) {
        _org = card->org;
        _title = card->title;
        _role = card->role;
    }
    // Comes after the lists are filled, since build() reads them. It belongs in this constructor
    // because the override of build() cannot be reached while the base class is still being
    // constructed.
    rebuild();
}

QWidget *OrganizationalSection::build() {
    const AppLocalizations &texts = controlCatalogue(this);
    const bool ro = isReadOnly();
    const bool showOrg = !isListFieldEmptyForRender(_org, ro);
    const bool showTitle = !isListFieldEmptyForRender(_title, ro);
    const bool showRole = !isListFieldEmptyForRender(_role, ro);
    // The total spans all three lists, so two companies and one title give 3. Zero also tells
    // titledGroup() below that the group has no entries.
    const int count = int(_org.size() + _title.size() + _role.size());
    startCells(count, !ro);

    auto *lists = new QWidget;
    auto *column = new QVBoxLayout(lists);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (showOrg) {
        const QString label = texts.company();
        column->addWidget(listCell<TextListProperty>(
            QStringLiteral("org"), _org,
            [this, label](const QString &childName, int index, const TextListProperty &entry,
                          std::function<void(TextListProperty)> onChanged) -> QWidget * {
                const QString text = companyText(entry);
                TextFormCell::TextOptions t = textCell(childName, index, label, text);
                // The callback is captured by value because the cell calls it on later edits,
                // after this builder has returned.
                t.onChanged = [onChanged](const QString &typed) { onChanged(companyOf(typed)); };
                return new TextFormCell(std::move(t));
            }));
    }
    if (showTitle)
        column->addWidget(textFields(QStringLiteral("title"), _title, texts.jobTitle()));
    if (showRole)
        column->addWidget(textFields(QStringLiteral("role"), _role, texts.role()));

    const QList<AddItem> items{
        {texts.company(), QStringLiteral("add-org"),
         [this] {
             _org.push_back(companyOf(QStringLiteral("")));
             // A new company starts with one empty part instead of none. companyText() skips that
             // part, so its cell still opens blank.
             _org.back().value = {QString()};
             rebuild();
             // The appended entry is last: with two companies before the click, the new one has
             // index 2. The focus call follows the rebuild so that it can find the new cell.
             focusEntry(QStringLiteral("org"), _org.size() - 1);
         }},
        {texts.jobTitle(), QStringLiteral("add-title"),
         [this] {
             _title.push_back(TextProperty{});
             rebuild();
             focusEntry(QStringLiteral("title"), _title.size() - 1);
         }},
        {texts.role(), QStringLiteral("add-role"),
         [this] {
             _role.push_back(TextProperty{});
             rebuild();
             focusEntry(QStringLiteral("role"), _role.size() - 1);
         }},
    };
    return titledGroup(texts.organization(), lists, items, count == 0);
}

QWidget *OrganizationalSection::textFields(const QString &name, std::vector<TextProperty> &list,
                                           const QString &label) {
    return listCell<TextProperty>(
        name, list,
        [this, label](const QString &childName, int index, const TextProperty &entry,
                      std::function<void(TextProperty)> onChanged) -> QWidget * {
            TextFormCell::TextOptions t = textCell(childName, index, label, entry.value);
            // An edited entry carries its value alone.
            t.onChanged = [onChanged](const QString &typed) { onChanged(TextProperty{.value = typed}); };
            return new TextFormCell(std::move(t));
        });
}
