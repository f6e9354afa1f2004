#pragma once

#include "ffi/api/types/SecurityReportFormat.h"

#include <QWidget>

#include <functional>

class CheckboxLabel;
class QPushButton;

// The bar over the security report: "Show all" at the start, the CSV and
// JSON downloads at the end, a 2 px border under it. Control keys:
// "security-report:show-all", "security-report:csv", "security-report:json".
class SecurityReportHeader : public QWidget {
    Q_OBJECT
public:
    SecurityReportHeader(bool showAll, std::function<void(bool)> onChanged,
                         std::function<void(SecurityReportFormat)> onDownload,
                         QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CheckboxLabel *_showAll;
};
