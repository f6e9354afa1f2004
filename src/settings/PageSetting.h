#pragma once

#include "settings/ActionSetting.h"

#include <memory>

class AppRoute;

// A settings row that opens another settings page: a chevron at the end,
// and a tap goes to the route.
class PageSetting : public ActionSetting {
    Q_OBJECT
public:
    PageSetting(const QString &title, char32_t leading, std::shared_ptr<const AppRoute> route,
                const QString &subTitle, QWidget *parent = nullptr);

protected:
    // The chevron points the way the page reads.
    void changeEvent(QEvent *event) override;

private:
    void pointChevron();
};
