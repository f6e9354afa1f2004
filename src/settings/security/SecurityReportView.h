#pragma once

#include <QPointer>
#include <QWidget>

class SecurityReportHeader;
class SecurityReportLoader;
class User;

// The security report page: the header over the loader, which fills the
// rest of the height. When the page goes, the core library is told once
// that it may drop the report it built.
class SecurityReportView : public QWidget {
    Q_OBJECT
public:
    explicit SecurityReportView(User &user, QWidget *parent = nullptr);
    ~SecurityReportView() override;

    bool showAll() const { return _showAll; }
    SecurityReportLoader *loader() const { return _loader; }

private:
    void setShowAll(bool showAll);

    bool _showAll = false;
    QPointer<User> _user;
    SecurityReportHeader *_header;
    SecurityReportLoader *_loader;
};
