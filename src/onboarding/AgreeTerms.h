#pragma once

#include <QLabel>
#include <QUrl>

#include <array>

// "By creating an account you agree to our ..." with the links to the three
// legal pages on the maker's web site. The application's only rich text: the
// catalogue's own markup with our URLs, and a click opens an http or https
// link in the browser and nothing else. Its links are the Tab stops: Tab
// lands on the first (Shift+Tab on the last), never on the paragraph.
class AgreeTerms : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb linkColor = 0xFF3970E9;

    explicit AgreeTerms(QWidget *parent = nullptr);

    // Privacy policy, terms of use, acceptable use policy.
    static std::array<QUrl, 3> legalUrls();
    // Opens the link when it is http or https; anything else is ignored.
    static bool openLink(const QString &link);

protected:
    void focusInEvent(QFocusEvent *event) override;
};
