// Web URL check of form fields, as typed.
#include "UrlCheck.h"

#include "AlgorithmTestSupport.h"

namespace {

// Runs a table of typed texts through the web URL check, where a row holds one text and the answer
// expected for it.
struct UrlCase {
    const char *text;
    bool valid;
};

class UrlCheckTest : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlCheckTest, AcceptsOnlyAbsoluteWebUrlsWithAHost) {
    EXPECT_EQ(UrlCheck::isWebUrl(QString::fromUtf8(GetParam().text)), GetParam().valid)
        << GetParam().text;
}

// Blanks and line breaks around the text are refused and not trimmed away. The scheme may be in
// upper case, but it needs both slashes and a host after them. Port 99999 fails because ports end
// at 65535.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlCheckTest,
    testing::Values(UrlCase{"https://example.com", true},
                    UrlCase{"http://example.com/a?b=c#d", true},
                    UrlCase{"HTTPS://EXAMPLE.COM", true}, UrlCase{"https://user@host:8443/x", true},
                    UrlCase{"http://192.168.1.1", true}, UrlCase{"https://bücher.example", true},
                    UrlCase{"", false}, UrlCase{" https://example.com", false},
                    UrlCase{"https://example.com ", false}, UrlCase{"https://example.com\n", false},
                    UrlCase{"https://exa mple.com", false}, UrlCase{"example.com", false},
                    UrlCase{"//example.com", false}, UrlCase{"https://", false},
                    UrlCase{"https:example.com", false}, UrlCase{"ftp://example.com", false},
                    UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                    UrlCase{"https://example.com:99999", false}));

} // namespace
