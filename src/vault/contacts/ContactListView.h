#pragma once

#include "ffi/api/types/Document.h"
#include "vault/contacts/ContactListModel.h"

#include <QListView>

// The address book's scrolling list. The header of the section at the top
// stays pinned until the next section's header pushes it away; the
// import/export bar stays pinned above it while the first section is in
// view. A left click on a contact, or Enter or Space on the current one,
// activates it; a right click or the menu key asks for its menu. Headers
// and the bar are no stops for the arrow keys.
class ContactListView : public QListView {
    Q_OBJECT
public:
    // bar: the import/export bar, taken over; shown over the first section.
    ContactListView(ContactListModel *model, QWidget *bar, QWidget *parent = nullptr);

    ContactListModel *contacts() const { return _model; }
    QWidget *bar() const { return _bar; }

    // Where the pinned parts stand now: the pinned section and the top of
    // its header in the viewport.
    int pinnedGroup() const { return _pinnedGroup; }
    int pinnedHeaderTop() const { return _pinnedHeaderTop; }

signals:
    void contactActivated(int row, const Document &document);
    void contactMenuRequested(int row, const Document &document, const QPoint &globalPos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void updatePinned();

    ContactListModel *_model;
    QWidget *_bar;
    int _pinnedGroup = 0;
    int _pinnedHeaderTop = 0;
};
