#pragma once

#include "controls/PopupMenuCallback.h"
#include "forms/ArrayFormCell.h"
#include "forms/CellDecoration.h"
#include "forms/TextFormCell.h"
#include "secret_forms/contact/ContactListUtils.h"
#include "secret_forms/contact/ContactSectionInputs.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

// The pattern every list section of the contact form follows. The section
// keeps one working list per property it edits, seeded from the card; each
// list is one list cell named by its form field ("tel"), holding the whole
// list as that form value, with one child per entry named "tel_0",
// "tel_1"… A child's change is written into the working list at its index
// and handed to the list cell, so a list cell built again starts from what
// the person typed. Adding or removing entries builds the section again;
// an entry added from the "Add field" menu takes the focus, so what the
// person types next goes into it.
class ContactListSection : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t addGlyph = 0xE145;
    static constexpr int gap = 16;

    const ContactSectionInputs &inputs() const { return _inputs; }
    bool isReadOnly() const { return _inputs.readOnly; }

protected:
    // One item of the "Add field" menu: its text and what it appends.
    struct AddItem {
        QString text;
        QString key;
        std::function<void()> append;
    };
    template <typename T>
    using ChildBuilder = std::function<QWidget *(const QString &childName, int index,
                                                 const T &entry, std::function<void(T)> onChanged)>;

    ContactListSection(ContactSectionInputs inputs, const QString &key, QWidget *parent);

    // Builds the section again from the working lists; the cells of the old
    // one leave the form first.
    void rebuild();
    virtual QWidget *build() = 0;
    // Takes the cells of the shown content out of the form.
    void unregisterFields();
    // Gives the focus to the cell of entry `index` of the list `name` (its
    // first cell when it has several), once the rebuilt content shows.
    void focusEntry(const QString &name, size_t index);

    // The list cell `name` over the working list.
    template <typename T>
    ArrayFormCell *listCell(const QString &name, std::vector<T> &working, ChildBuilder<T> child,
                            int spacing = 0) {
        return new ArrayFormCell(
            name, _inputs.formKey, toVariantList(working),
            [&working, child](const QString &childName, int index, int, const QVariant &item,
                              ArrayFormCell::ChangeCallback onChanged) -> QWidget * {
                return child(childName, index, entryOf<T>(item).value_or(T{}),
                             [&working, index, onChanged](T entry) {
                                 if (index < int(working.size()))
                                     working[size_t(index)] = entry;
                                 onChanged(entryVariant(std::move(entry)));
                             });
            },
            spacing);
    }

    // The titled group of the section: the title in edit mode with the
    // "Add field" menu of `items`, over the content.
    QWidget *titledGroup(const QString &title, QWidget *content, const QList<AddItem> &items,
                         bool titleClosesGroup);

    // The frames of the cells of one bordered group, in order: the first
    // starts the group unless a title stands above it, the last closes it.
    void startCells(int count, bool titled);
    CellDecoration nextCell();

    // A one-line text cell of a list: its name, key, frame (the next one),
    // label (the list's first cell only), error, read-only flag, value,
    // submit action and "Copy value"; the caller adds the change action.
    TextFormCell::TextOptions textCell(const QString &childName, int index, const QString &label,
                                       const QString &value);
    // The read-only menu: "Copy value" of the text.
    QList<PopupMenuCallback> copyMenu(const QString &value);
    // The label of a list's first cell (both modes), none for the others.
    static std::optional<QString> firstLabel(int index, const QString &label) {
        return index == 0 ? std::optional<QString>(label) : std::nullopt;
    }

private:
    ContactSectionInputs _inputs;
    QVBoxLayout *_layout;
    QWidget *_content = nullptr;
    int _cellCount = 0;
    int _cellIndex = 0;
    bool _titled = false;
};
