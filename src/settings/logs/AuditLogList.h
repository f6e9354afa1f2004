#pragma once

#include "settings/logs/AuditLogRecord.h"

#include <QAbstractListModel>
#include <QListView>

#include <vector>

// The audit events as rows in the order given: the type, the time and,
// when there is one, the data's folder or secret.
class AuditLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TimeRole = Qt::UserRole + 1, DetailsRole, RawRole };

    AuditLogModel(std::vector<AuditLogRecord> records, const AppLocalizations &texts,
                  QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString type; // or the raw line
        QString time;
        QString details;
        bool raw = false;
    };
    std::vector<Row> _rows;
};

class AuditLogList : public QListView {
    Q_OBJECT
public:
    AuditLogList(std::vector<AuditLogRecord> records, const AppLocalizations &texts,
                 QWidget *parent = nullptr);

    AuditLogModel *auditModel() const { return _model; }

private:
    AuditLogModel *_model;
};
