#include "LocaleScope.h"
#include "core/internet/KxWebText.h"

#include <gtest/gtest.h>

#include <random>

namespace {
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

wxString Extract(const char* page, const char* tag = "table", int n = 1, int m = 1)
{
    wxString text = U(page);
    EXPECT_TRUE(ExtractHtmlElement(tag, text, n, m)) << page;
    return text;
}
} // namespace

TEST(UrlEncode, Table)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"50%", "50%25"},
        {"a:b,c", "a%3Ab%2Cc"},
        {"ann+bob x", "ann%2Bbob%20x"},
        {"%$&+,/:;=?@ \"<>#{}|\\^~[]`", "%25%24%26%2B%2C%2F%3A%3B%3D%3F%40%20%22%3C%3E%23%7B%7D%7C%5C%5E%7E%5B%5D%60"},
        {"Az09-._!*'()", "Az09-._!*'()"},
        // Above 127: the Windows-1252 bytes the service has always received.
        {"M\xC3\xBCller", "M%FCller"},
        {"\xE2\x82\xAC"
         "5",
         "%805"},
        {"\xC3\x9F", "%DF"},
        {"\xE6\x97\xA5", "%3F"}, // not in the code page: "?"
        {"a\nb\x7F", "a%0Ab%7F"}, // control characters
        {"%25", "%2525"}, // nothing is encoded twice
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlEncode(U(c.text)), c.expected) << c.text;
}

TEST(QuoteHtmlAttributes, Table)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"<TD width=50 class=x>", "<td width=\"50\" class=\"x\">"},
        {"<a href=\"y\">", "<a href=\"y\">"},
        {"</TR>", "</tr>"},
        {"<A HREF=x>t</A>", "<a HREF=\"x\">t</a>"},
        {"<td a=\"x y\" b=2>", "<td a=\"x y\" b=\"2\">"},
        {"text only", "text only"},
        {"<td width=5", "<td width=\"5"}, // a tag without ">" runs to the end
        {"<", "<"},
        {"<td a=", "<td a="},
    };
    for (const auto& c : cases)
    {
        wxString text = c.in;
        QuoteHtmlAttributes(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(BalanceHtmlTags, Table)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"<table border=\"1\"><tr><td>A<td>B<br>C<tr><td>D</table>",
         "<table><tr><td>A</td><td>B\\|C</td></tr><tr><td>D</td></tr></table>"},
        {"<ul><li>a<li>b</ul>", "<ul><li>a</li><li>b</li></ul>"},
        {"<table><tr><td>a<span>b<td>c</table>", "<table><tr><td>a<span>b</span></td><td>c</td></tr></table>"},
        {"<td><p>x</p></td>", "<td>x</td>"},
        {"<td>x</div></span></td>", "<td>x</td>"}, // stray end tags
        {"<table></td><tr></tr></table>", "<table><tr></tr></table>"},
        {"<td><!-- a > b --></td>", "<td> b --></td>"},
        {"a<br>b<br />c<br clear=\"all\">d<br/>e", "a\\|b\\|c\\|de"},
        {"<td><img src=\"x\" /></td>", "<td><img src=\"x\" /></td>"},
        {"<table><tr><th>h<tr><td>d", "<table><tr><th>h</th></tr><tr><td>d</td></tr></table>"},
        {"<div><font color=\"red\">x</font></div><script>s</script>", "xs"},
        {"<span>a<table><tr><td>b</span></td></tr></table>", "<span>a<table><tr><td>b</td></tr></table></span>"},
        {"<td>x</td><", "<td>x</td>"}, // an unfinished tag is left out
        {"<td>x<b", "<td>x</td>"},
        // Elements never closed below the list items and cells that close
        // each other.
        {"<table><tr><td><img src=x><li>a<li>b</span><td>c</td></tr></table>",
         "<table><tr><td><img src=x><li>a</li><li>b</li></img></td><td>c</td></tr></table>"},
        {"<td><table><tr><span><td>a</td></table></td>", "<td><table><tr><span><td>a</td></span></tr></table></td>"},
    };
    for (const auto& c : cases)
    {
        wxString text = c.in;
        BalanceHtmlTags(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(HtmlTagLists, Helpers)
{
    EXPECT_TRUE(IsInTagList("i,b,br", "br"));
    EXPECT_FALSE(IsInTagList("i,b,br", "bR"));
    EXPECT_FALSE(IsInTagList("i,b,br", "r"));
    EXPECT_TRUE(ClosesImplicitly("td", "tr"));
    EXPECT_FALSE(ClosesImplicitly("tr", "td"));
    EXPECT_FALSE(ClosesImplicitly("span", "span"));
    EXPECT_FALSE(IsTagOpen({}, "td"));
    EXPECT_FALSE(IsTagOpen({"td", "table"}, "td")); // the table comes first
    EXPECT_TRUE(IsTagOpen({"table", "td", "span"}, "td"));
    EXPECT_TRUE(IsTagOpen({"span", "table"}, "span"));
    EXPECT_FALSE(MustCloseBefore({"td", "table"}, "td"));
    EXPECT_TRUE(MustCloseBefore({"table", "td", "span"}, "td"));
}

TEST(ExtractHtmlElement, CutsAndRepairs)
{
    EXPECT_EQ(Extract("<html><TABLE border=1><TR><td>A<td>B<br>C<tr><td>D</TABLE></html>"),
              "<table><tr><td>A</td><td>B\\|C</td></tr><tr><td>D</td></tr></table>");
    // The second table of the page.
    EXPECT_EQ(Extract("<table><tr><td>1</td></tr></table><p>x</p><table><tr><td>2</td></tr></table>", "table", 2),
              "<table><tr><td>2</td></tr></table>");
    // Nested tables need a closing count of 2 to be taken whole; with 1 the
    // cut element's open tags are closed at its end.
    const char* nested = "<table><tr><td><table><tr><td>in</td></tr></table>out</td></tr></table>tail";
    EXPECT_EQ(Extract(nested, "table", 1, 1), "<table><tr><td><table><tr><td>in</td></tr></table></td></tr></table>");
    EXPECT_EQ(Extract(nested, "table", 1, 2),
              "<table><tr><td><table><tr><td>in</td></tr></table>out</td></tr></table>");
    // Line breaks go; entities are made safe for the XML parser.
    EXPECT_EQ(Extract("<table>\r\n<tr><td>5&deg; &amp; O'Hare&nbsp;&euro; &lt; &Auml;&szlig;</td></tr>\n</table>"),
              U("<table><tr><td>5\xC2\xB0 &amp;amp; O&apos;Hare &#x20AC; &amp;lt; \xC3\x84\xC3\x9F</td></tr></table>"));
    // Runs of them, back to back.
    EXPECT_EQ(Extract("<table>&&''&euro;&&euro;''</table>"),
              "<table>&amp;&amp;&apos;&apos;&#x20AC;&amp;&#x20AC;&apos;&apos;</table>");
}

TEST(ExtractHtmlElement, Failures)
{
    wxString page = "<TABLE><tr></tr></TABLE>";
    EXPECT_FALSE(ExtractHtmlElement("table", page, 0, 1));
    EXPECT_EQ(page, "<TABLE><tr></tr></TABLE>"); // unchanged
    EXPECT_FALSE(ExtractHtmlElement("table", page, 1, 0));
    EXPECT_FALSE(ExtractHtmlElement("table", page, 2, 1));
    EXPECT_EQ(page, "<table><tr></tr></table>"); // only the tag normalized
    page = "<Table><tr></tr></Table>"; // mixed case is not normalized
    EXPECT_FALSE(ExtractHtmlElement("table", page, 1, 1));
    page = "<table><tr>";
    EXPECT_FALSE(ExtractHtmlElement("table", page, 1, 1));
    page = "<table></table>";
    EXPECT_FALSE(ExtractHtmlElement("table", page, 1, 2));
}

// Pages come from the web: whatever they hold, the helpers stay inside the
// text and give a result.
TEST(ExtractHtmlElement, SurvivesArbitraryPages)
{
    const char alphabet[] = "<></ =\"'!-tabledrspi\r\n&;x";
    std::mt19937 rng(12345);
    for (int round = 0; round < 20000; ++round)
    {
        std::string page;
        const int length = static_cast<int>(rng() % 120);
        for (int k = 0; k < length; ++k)
            page += alphabet[rng() % (sizeof alphabet - 1)];
        if (round % 3 == 0)
            page = "<table>" + page + "</table>";
        wxString text = wxString::FromUTF8(page);
        ExtractHtmlElement("table", text, 1 + static_cast<int>(rng() % 2), 1 + static_cast<int>(rng() % 2));
        wxString quoted = wxString::FromUTF8(page);
        QuoteHtmlAttributes(quoted);
        BalanceHtmlTags(quoted);
        ExtractHtmlElement("", quoted, 1, 1);
    }
    SUCCEED();
}
