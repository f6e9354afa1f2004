#include "secret_forms/dialogs/GroupMembersList.h"

#include "controls/FocusRing.h"

#include "model/DocumentExtension.h"
#include "secret_forms/contact/ContactViews.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

class GroupMembersList::Model : public QAbstractListModel {
public:
    explicit Model(GroupMembersList *list) : QAbstractListModel(list), _list(list) {}

    int rowCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : int(_list->_contacts.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= int(_list->_contacts.size()))
            return {};
        const Document &contact = _list->_contacts[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return contact.meta.label;
        case Qt::CheckStateRole:
            return _list->isMember(index.row()) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    }
    void changed(int row) { emit dataChanged(index(row), index(row)); }

private:
    GroupMembersList *_list;
};

class GroupMembersList::Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {option.rect.width(), rowHeight};
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
        const bool rtl = option.direction == Qt::RightToLeft;
        const int inset = 16;
        const int top = option.rect.top() + (rowHeight - avatarSize) / 2;
        const QRect avatar(rtl ? option.rect.right() - inset - avatarSize
                               : option.rect.left() + inset,
                           top, avatarSize, avatarSize);
        const QString name = index.data(Qt::DisplayRole).toString();
        ContactViews::paintAvatar(painter, avatar,
                                  index.data(Qt::CheckStateRole).toInt() == Qt::Checked, name,
                                  option.palette);
        QRect text = option.rect.adjusted(inset * 2 + avatarSize, 0, -inset, 0);
        if (rtl)
            text = option.rect.adjusted(inset, 0, -(inset * 2 + avatarSize), 0);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(name, Qt::ElideRight, text.width()));
        // A rule between neighbours.
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        painter->restore();
        FocusRing::paintRowRing(painter, option);
    }
};

GroupMembersList::GroupMembersList(std::vector<Document> contacts,
                                   std::vector<UriProperty> members,
                                   std::function<void(const std::vector<UriProperty> &)> onChanged,
                                   QWidget *parent)
    : QListView(parent), _contacts(std::move(contacts)), _members(std::move(members)),
      _onChanged(std::move(onChanged)), _model(new Model(this)) {
    setObjectName(QStringLiteral("group-members:list"));
    setModel(_model);
    setItemDelegate(new Delegate(this));
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    FocusRing::ringRows(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's body scrolls; the list is as tall as its rows.
    setFixedHeight(int(_contacts.size()) * rowHeight + 2 * frameWidth());
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { toggle(index.row()); });
}

void GroupMembersList::keyPressEvent(QKeyEvent *event) {
    // Space on the current row, as a tap.
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        toggle(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

bool GroupMembersList::isMember(int row) const {
    if (row < 0 || row >= int(_contacts.size()))
        return false;
    const QString urn = DocumentExtension::toMemberUrn(_contacts[size_t(row)]);
    return std::any_of(_members.begin(), _members.end(),
                       [&urn](const UriProperty &m) { return m.value == urn; });
}

void GroupMembersList::toggle(int row) {
    if (row < 0 || row >= int(_contacts.size()))
        return;
    const QString urn = DocumentExtension::toMemberUrn(_contacts[size_t(row)]);
    const auto found = std::find_if(_members.begin(), _members.end(),
                                    [&urn](const UriProperty &m) { return m.value == urn; });
    if (found == _members.end())
        _members.push_back(UriProperty{.value = urn});
    else
        _members.erase(found);
    _model->changed(row);
    if (_onChanged)
        _onChanged(_members);
}
