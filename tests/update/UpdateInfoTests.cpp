#include "update/TolvaneURI.h"
#include "update/TolvaneUpdateInfos.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

constexpr const char* CodeA = "{7D3F2A1C-5B8E-4C6D-9A0F-3E1B7C2D4F56}";
constexpr const char* CodeB = "{00000000-1111-2222-3333-444455556666}";

void Load(TTolvaneUpdateInfos& infos, const std::string& document) {
    std::istringstream stream(document);
    infos.LoadFromStream(stream);
}

TEST(UpdateURI, SplitsAUriAndAssemblesItAgain) {
    const struct {
        const char* text;
        const char* protocol;
        const char* user;
        const char* password;
        const char* host;
        const char* port;
        const char* path;
        const char* document;
        const char* params;
        const char* assembled;
    } cases[] = {
        {"ftp://ftp.example.de/brenntal/bin/deu/notaro5/notaro.updateinfo", "ftp", "", "", "ftp.example.de", "",
         "/brenntal/bin/deu/notaro5/", "notaro.updateinfo", "", nullptr},
        {"FTP://lehrer:geh%40im@127.0.0.1:2121/a/b.xml", "FTP", "lehrer", "geh@im", "127.0.0.1", "2121", "/a/", "b.xml",
         "", nullptr},
        {"ftp://user:p@ss@host/x", "ftp", "user", "p@ss", "host", "", "/", "x", "", "ftp://user:p%40ss@host/x"},
        {"http://host:8080/dl/pkg.exe?v=5&x=1#top", "http", "", "", "host", "8080", "/dl/", "pkg.exe", "v=5&x=1",
         nullptr},
        {"http://[::1]:81/u", "http", "", "", "[::1]", "81", "/", "u", "", nullptr},
        {"https://host", "https", "", "", "host", "", "", "", "", nullptr},
        {"http://host/pkg\" --silent \"x.exe", "http", "", "", "host", "", "/", "pkg\" --silent \"x.exe", "", nullptr},
        {"notaro.updateinfo", "", "", "", "", "", "", "notaro.updateinfo", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TTolvaneURI uri(c.text);
        EXPECT_FALSE(uri.IsLocalPath());
        EXPECT_EQ(uri.Protocol(), c.protocol);
        EXPECT_EQ(uri.Username(), c.user);
        EXPECT_EQ(uri.Password(), c.password);
        EXPECT_EQ(uri.Host(), c.host);
        EXPECT_EQ(uri.Port(), c.port);
        EXPECT_EQ(uri.Path(), c.path);
        EXPECT_EQ(uri.Document(), c.document);
        EXPECT_EQ(uri.Params(), c.params);
        EXPECT_EQ(uri.Text(), c.assembled != nullptr ? c.assembled : c.text);
    }
}

TEST(UpdateURI, AbsolutePathsAreKeptAsLocalPaths) {
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {"C:\\Update\\notaro.updateinfo", "C:\\Update\\notaro.updateinfo"},
        {"  \\\\server\\share\\notaro.updateinfo ", "\\\\server\\share\\notaro.updateinfo"},
        {"/srv/update/notaro.updateinfo", "/srv/update/notaro.updateinfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TTolvaneURI uri(c.text);
        EXPECT_TRUE(uri.IsLocalPath());
        EXPECT_EQ(uri.LocalPath(), c.path);
        EXPECT_EQ(uri.Text(), c.path);
        EXPECT_EQ(uri.Protocol(), "");
    }
    // Not absolute: read as URIs without a protocol.
    for (const char* text : {"C:Update\\x", "Update\\x", "//host/x"}) {
        EXPECT_FALSE(TTolvaneURI(text).IsLocalPath()) << text;
    }
}

TEST(UpdateURI, APortThatIsNoPortNumberGivesTheDefault) {
    EXPECT_EQ(TTolvaneURI("ftp://h:2121/x").PortOr(21), 2121);
    for (const char* text : {"ftp://h/x", "ftp://h:/x", "ftp://h:abc/x", "ftp://h:21x/x", "ftp://h:0/x",
                             "ftp://h:65536/x", "ftp://h:-5/x"}) {
        EXPECT_EQ(TTolvaneURI(text).PortOr(21), 21) << text;
    }
    EXPECT_TRUE(TTolvaneURI("Http://h/").IsProtocol("http"));
    EXPECT_FALSE(TTolvaneURI("https://h/").IsProtocol("http"));
}

TEST(UpdateInfos, ReadsProductsAndPackagesInDocumentOrderIgnoringLetterCase) {
    TTolvaneUpdateInfos infos;
    Load(infos, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!-- Updates -->\n"
                            "<TolvaneUpdates>\n"
                            "  <PRODUCT CODE=\"") +
                    CodeA +
                    "\">\n"
                    "    <Package VERSION=\"5.0.3\" minimum=\"5.1\" SiZe=\"1024\" LINK=\"http://h/a.exe\"/>\n"
                    "    <Note Version=\"9.9\"/>\n"
                    "    <package Version=\"5.0.4\" Minimum=\"5.0\" Size=\"2048\" Link=\"ftp://h/b.exe\"/>\n"
                    "  </PRODUCT>\n"
                    "  <Other><Package Version=\"7.0\"/></Other>\n"
                    "  <product code=\"" +
                    CodeB +
                    "\"><PaCkAgE Version=\"1.2\"/></product>\n"
                    "</TolvaneUpdates>\n");
    ASSERT_EQ(infos.Count(), 3);
    EXPECT_EQ(GuidToString(infos.Items(0).ProductCode), CodeA);
    EXPECT_EQ(infos.Items(0).Version, "5.0.3");
    EXPECT_EQ(infos.Items(0).Minimum, "5.1");
    EXPECT_EQ(infos.Items(0).Size, 1024);
    EXPECT_EQ(infos.Items(0).Link.Text(), "http://h/a.exe");
    EXPECT_EQ(infos.Items(1).Version, "5.0.4");
    EXPECT_EQ(infos.Items(1).Link.Host(), "h");
    EXPECT_EQ(GuidToString(infos.Items(2).ProductCode), CodeB);
    EXPECT_EQ(infos.Items(2).Version, "1.2");
    // Missing attributes read as empty text, a missing size as 0.
    EXPECT_EQ(infos.Items(2).Minimum, "");
    EXPECT_EQ(infos.Items(2).Size, 0);
    EXPECT_EQ(infos.Items(2).Link.Text(), "");

    // Reading again replaces everything.
    Load(infos, std::string("<u><Product Code=\"") + CodeB + "\"><Package Version=\"2\"/></Product></u>");
    ASSERT_EQ(infos.Count(), 1);
    EXPECT_EQ(infos.Items(0).Version, "2");
}

TEST(UpdateInfos, ResolvesReferencesAndReadsSizesAsDecimalOrZero) {
    const struct {
        const char* size;
        std::int32_t expected;
    } sizes[] = {{"0", 0},
                 {"4711", 4711},
                 {" 12 ", 12},
                 {"+7", 7},
                 {"-5", -5},
                 {"", 0},
                 {"abc", 0},
                 {"12abc", 0},
                 {"1.5", 0},
                 {"0x10", 0},
                 {"2147483647", 2147483647},
                 {"2147483648", 0},
                 {"99999999999", 0},
                 {"&#52;&#x32;", 42}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        TTolvaneUpdateInfos infos;
        Load(infos, std::string("<r><Product Code=\"") + CodeA +
                        "\"><Package Version=\"&#53;.&#x30;&amp;1\" Link=\"http://h/a&quot;b&lt;c&apos;\" Size=\"" +
                        s.size + "\"/></Product></r>");
        ASSERT_EQ(infos.Count(), 1);
        EXPECT_EQ(infos.Items(0).Size, s.expected);
        EXPECT_EQ(infos.Items(0).Version, "5.0&1");
        EXPECT_EQ(infos.Items(0).Link.Text(), "http://h/a\"b<c'");
    }
}

TEST(UpdateInfos, NeverExpandsEntitiesOfADocumentType) {
    TempDir dir;
    WriteFileBytes(dir.File("secret.txt"), {'G', 'E', 'H', 'E', 'I', 'M'});
    // An external entity naming a local file and a doubling cascade: neither may be expanded.
    std::string laughs = "<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 30; ++i) {
        laughs +=
            "<!ENTITY l" + std::to_string(i) + " \"&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";\">";
    }
    const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY secret SYSTEM \"file://" +
                                 dir.File("secret.txt") + "\">\n" + laughs + "\n]>\n<r><Product Code=\"" + CodeA +
                                 "\"><Package Version=\"&secret;\" Link=\"&l30;\"/></Product></r>";
    TTolvaneUpdateInfos infos;
    const auto start = std::chrono::steady_clock::now();
    Load(infos, document);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(infos.Count(), 1);
    EXPECT_EQ(infos.Items(0).Version.find("GEHEIM"), std::string::npos);
    EXPECT_EQ(infos.Items(0).Version, "&secret;");
    EXPECT_EQ(infos.Items(0).Link.Text(), "&l30;");
}

TEST(UpdateInfos, RefusesDocumentsThatAreNotWellFormedOrNameNoGuid) {
    const std::string good = std::string("<r><Product Code=\"") + CodeA + "\"><Package Version=\"5\"/></Product></r>";
    const std::string bad[] = {
        "",
        "Keine Updates",
        "<r><Product Code=\"" + std::string(CodeA) + "\"><Package Version=\"5\"></Product></r>",
        "<r><Product Code=\"" + std::string(CodeA) + "\"><Package Version=\"5/></Product></r>",
        "<r>",
        "<r><Product Code=\"" + std::string(CodeA) + "\"></r></Product>",
        "<r><Product Code=\"7D3F2A1C-5B8E-4C6D-9A0F-3E1B7C2D4F56\"/></r>",
        "<r><Product Code=\"{7D3F2A1C-5B8E-4C6D-9A0F-3E1B7C2D4F5G}\"/></r>",
        "<r><Product Code=\" " + std::string(CodeA) + "\"/></r>",
        "<r><Product><Package Version=\"5\"/></Product></r>",
    };
    for (const std::string& document : bad) {
        SCOPED_TRACE(document);
        TTolvaneUpdateInfos infos;
        Load(infos, good);
        ASSERT_EQ(infos.Count(), 1);
        EXPECT_THROW(Load(infos, document), ETolvaneUpdateInfoError);
        EXPECT_EQ(infos.Count(), 0);
    }
}

TEST(UpdateInfos, ReadsAFileAndRefusesAMissingOrOversizedOne) {
    TempDir dir;
    const std::string document =
        std::string("<r><Product Code=\"") + CodeA + "\"><Package Version=\"5\"/></Product></r>";
    WriteFileBytes(dir.File("notaro.updateinfo"), std::vector<unsigned char>(document.begin(), document.end()));
    TTolvaneUpdateInfos infos;
    infos.LoadFromFile(dir.File("notaro.updateinfo"));
    ASSERT_EQ(infos.Count(), 1);
    EXPECT_EQ(infos.Items(0).Version, "5");

    EXPECT_THROW(infos.LoadFromFile(dir.File("missing.updateinfo")), ETolvaneUpdateInfoError);
    EXPECT_EQ(infos.Count(), 0);

    // A server that sends without end must not fill the memory.
    std::string huge = "<r>";
    huge.append(TTolvaneUpdateInfos::MaxDocumentSize, ' ');
    huge += "</r>";
    EXPECT_THROW(Load(infos, huge), ETolvaneUpdateInfoError);
}

} // namespace
