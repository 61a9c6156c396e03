// What the report page may reach: the rule its browser filters requests by and the program
// answers by.
#include "report/ReportPageReach.h"

#include <gtest/gtest.h>

// Checks which addresses a report page may request, first for a rule built from a page path and a
// service port, then for a default-constructed one. Each address is parsed as a QUrl and put to
// Allows.
TEST(ReportPageReach, LetsThroughThePagesOwnFileTheServiceAndInlineDataOnly)
{
    const TReportPageReach reach = TReportPageReach::Of(QStringLiteral("/data/report/page.html"), 8431);
    // The page learns the service's port from its own address, as the query.
    EXPECT_EQ(reach.PageAddress().toString(), "file:///data/report/page.html?port=8431");
    // For the page's file the path must match, while query and fragment do not count. For the
    // service, scheme, host and port must all match: 8432, a missing port and the name localhost
    // are refused. The upper-case HTTP passes, as QUrl lowers the scheme.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"file:///data/report/page.html", true},
        {"file:///data/report/page.html?port=8431#top", true},
        {"file:///data/report/secret.txt", false},
        {"file:///data/report/", false},
        {"http://127.0.0.1:8431/report/resultProjections", true},
        {"HTTP://127.0.0.1:8431/report/resultProjections", true},
        {"http://127.0.0.1:8432/report/resultProjections", false},
        {"http://127.0.0.1/report/resultProjections", false},
        {"http://localhost:8431/report/resultProjections", false},
        {"https://127.0.0.1:8431/report/resultProjections", false},
        {"ws://127.0.0.1:8431/", false},
        {"https://example.com/", false},
        {"data:text/plain,x", true},
        {"blob:file:///0f1e", true},
        {"about:blank", true},
        {"about:srcdoc", false},
        {"ftp://127.0.0.1:8431/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reach.Allows(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

// Before a page is loaded, and after it is cleared, no file and no service may be reached.
TEST(ReportPageReach, WithoutAPageNothingButInlineDataAndABlankPageIsReached)
{
    const TReportPageReach none;
    EXPECT_FALSE(none.Allows(QUrl(QStringLiteral("file:///"))));
    // Port 0 and a missing port are both tried, so that an unset port matches neither.
    EXPECT_FALSE(none.Allows(QUrl(QStringLiteral("http://127.0.0.1:0/"))));
    EXPECT_FALSE(none.Allows(QUrl(QStringLiteral("http://127.0.0.1/"))));
    EXPECT_TRUE(none.Allows(QUrl(QStringLiteral("data:text/plain,x"))));
    EXPECT_TRUE(none.Allows(QUrl(QStringLiteral("about:blank"))));
}
