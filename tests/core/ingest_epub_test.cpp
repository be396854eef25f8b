/*
 * Builds EPUB archives in memory, hands them to readEpub and compares the status, refusal reason,
 * metadata and chapters that come back. A test starts from an EpubBook or a ZipLayout; the layout
 * is the level at which single archive members are added, replaced or damaged before buildZip
 * turns it into bytes. Smaller tests call the path resolver and the markup helpers directly. Two
 * random tests treat slow regular expressions as the definition of correct output for the one-pass
 * helpers. Nothing touches the disk, and the file name given to readEpub is only text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "fixtures/epub_builder.h"
#include "ingest/epub_importer.h"
#include "text/book_text.h"
#include "text/regex.h"

namespace zorv::ingest {
namespace {

using fixtures::bytesOf;
using fixtures::EpubBook;
using fixtures::EpubChapter;
using fixtures::ZipLayout;
using fixtures::ZipMember;

// The second chapter has no heading on purpose: tests use it to see the importer make up a
// numbered title.
EpubBook twoChapterBook() {
    EpubBook book;
    book.chapters = {{"Capítulo primero",
                      {"La lluvia golpeaba la ventana del estudio.", "Holmes: Venga, Watson."}},
                     {"", {"El tren salió de la estación al amanecer."}}};
    return book;
}

// Wrats the given entries in an encryption element that declares the enc prefix used by
// encryptedData. The body goes in unescaped, so a test can also pass a bare comment or nothing.
std::string encryption(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<encryption "
           "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
           "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">\n" +
           body + "</encryption>\n";
}

// One entry stating that the member at uri is encrypted with algorithm. Both strings matter to the
// importer, as the table below varies them separately.
std::string encryptedData(const std::string& algorithm, const std::string& uri) {
    return "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"" + algorithm +
           "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri +
           "\"/></enc:CipherData></enc:EncryptedData>\n";
}

// Each row adds its members to the same readable book, so the outcome can only come from what was
// added. A protected book must report both the status and the precise reason, and must give out no
// chapters.
TEST(EpubDrm, ProtectionTableDecidesTheRefusalAndItsReason) {
    struct Case {
        const char* name;
        std::vector<ZipMember> extra;
        // Empty means that the book must be read normally, with status ok.
        std::optional<EpubDrmReason> reason;
    };
    const std::string fontObfuscation = "http://www.idpf.org/2008/embedding";
    // An encryption entry is tolerated only when both halves fit: the font algorithm and a target
    // with a font extension, in any case and even with no stem, as in ".woff". Changing either
    // half alone gives encryptedContent. The AES row targets "a.otf", yet its reason is
    // encryptionMarker, so the marker outranks the check of single entries. An encryption.xml that
    // is present but cannot be read counts as protection too, not as its absence.
    const Case cases[] = {
        {"no protection", {}, std::nullopt},
        {"rights.xml",
         {{.name = "META-INF/rights.xml", .content = bytesOf("<rights/>")}},
         EpubDrmReason::rightsFile},
        {"licence in capitals",
         {{.name = "META-INF/LICENSE.LCPL", .content = bytesOf("{}"), .method = 0}},
         EpubDrmReason::rightsFile},
        {"obfuscated fonts only",
         {{.name = "META-INF/encryption.xml",
           .content = bytesOf(encryption(encryptedData(fontObfuscation, "OEBPS/fonts/a.otf") +
                                         encryptedData(fontObfuscation, "OEBPS/fonts/b.WOFF2")))}},
         std::nullopt},
        {"font file named by its extension alone",
         {{.name = "META-INF/encryption.xml",
           .content = bytesOf(encryption(encryptedData(fontObfuscation, "OEBPS/fonts/.woff")))}},
         std::nullopt},
        {"fonts but no obfuscation algorithm",
         {{.name = "META-INF/encryption.xml",
           .content = bytesOf(encryption(encryptedData("urn:x:unknown", "OEBPS/fonts/a.otf")))}},
         EpubDrmReason::encryptedContent},
        {"content document encrypted",
         {{.name = "META-INF/encryption.xml",
           .content = bytesOf(encryption(encryptedData(fontObfuscation, "OEBPS/text/ch1.xhtml")))}},
         EpubDrmReason::encryptedContent},
        {"marker word in any case",
         {{.name = "META-INF/encryption.xml", .content = bytesOf(encryption("<!-- ADEPT -->"))}},
         EpubDrmReason::encryptionMarker},
        {"aes content encryption",
         {{.name = "META-INF/encryption.xml",
           .content = bytesOf(
               encryption(encryptedData("http://www.w3.org/2001/04/xmlenc#aes256-cbc", "a.otf")))}},
         EpubDrmReason::encryptionMarker},
        {"unreadable encryption.xml",
         {{.name = "META-INF/encryption.xml",
           .content = bytesOf(encryption("")),
           .damagedLocalSignature = true}},
         EpubDrmReason::encryptedContent},
    };
    for (const Case& c : cases) {
        // The layout is built again for each row, so members added for one row do not leak into
        // the next.
        ZipLayout layout = fixtures::epubLayout(twoChapterBook());
        for (const ZipMember& member : c.extra) layout.members.push_back(member);
        const EpubReading reading = readEpub(fixtures::buildZip(layout), "libro.epub");
        EXPECT_EQ(reading.drmReason, c.reason) << c.name;
        EXPECT_EQ(reading.status,
                  c.reason ? EpubReading::Status::protectedByDrm : EpubReading::Status::ok)
            << c.name;
        // A refusal must not carry text that was read before the protection was noticed.
        if (c.reason) {
            EXPECT_TRUE(reading.chapters.empty()) << c.name;
        }
    }
}

TEST(EpubReading, PackageGivesTitleAuthorAndChaptersInSpineOrder) {
    // In the ZIP format 0 means stored and 8 means deflated; the reading has to be the same for
    // both.
    for (std::uint16_t method : {0, 8}) {
        EpubBook book = twoChapterBook();
        book.method = method;
        // The blanks at the ends and the entity show that the package title is trimmed and
        // decoded: the result is "Guerra & paz".
        book.title = "  Guerra &amp; paz ";
        book.chapters[0].heading = "Guerra &amp; <em>paz</em>";
        const EpubReading reading = readEpub(fixtures::buildEpub(book), "x.epub");
        ASSERT_EQ(reading.status, EpubReading::Status::ok);
        EXPECT_EQ(reading.title, "Guerra & paz");
        EXPECT_EQ(reading.author, "Autora de Prueba");
        ASSERT_EQ(reading.chapters.size(), 2u);
        // The chapter title loses its tags but keeps the entity as written, while the same heading
        // read as the first paragraph is decoded to "Guerra & paz". The two expectations differ
        // deliberately, so a change to shared decoding code shows up here.
        EXPECT_EQ(reading.chapters[0].chapterTitle, "Guerra &amp; paz");
        EXPECT_EQ(
            reading.chapters[0].paragraphs,
            (std::vector<std::string>{"Guerra & paz", "La lluvia golpeaba la ventana del estudio.",
                                      "Holmes: Venga, Watson."}));
        // A chapter without a heading is named after its place in the spine, counted from 1.
        EXPECT_EQ(reading.chapters[1].chapterTitle, "Capítulo 2");
    }
}

// A document without visible text yields no chapter but still uses up its number. Here three
// documents give two chapters, and the one at index 1 is called "Capítulo 3".
TEST(EpubReading, SkippedDocumentsKeepTheirNumbersAndScriptOnlyBooksHaveNoText) {
    ZipLayout layout = fixtures::epubLayout({.chapters = {{"Uno", {"Primer párrafo del libro."}},
                                                          {"", {}},
                                                          {"", {"Tercer documento sin título."}}}});
    for (ZipMember& member : layout.members) {
        if (member.name == "OEBPS/text/ch2.xhtml") {
            // All the words in this document sit in head, script or style, so nothing is left once
            // the hidden elements are gone.
            member.content = bytesOf(
                "<html><head><title>t</title></head><body><script>var x = 'texto largo';"
                "</script><style>p{}</style></body></html>");
        }
    }
    const EpubReading reading = readEpub(fixtures::buildZip(layout), "x.epub");
    ASSERT_EQ(reading.chapters.size(), 2u);
    EXPECT_EQ(reading.chapters[1].chapterTitle, "Capítulo 3");

    ZipLayout scripts = fixtures::epubLayout({.chapters = {{"", {}}}});
    // Index 2 relies on the order in which epubLayout lists its members: the first chapter's
    // document has to be the third one.
    scripts.members[2].content =
        bytesOf("<body><script>document.write('hola mundo cruel');</script></body>");
    // The archive and its package are sound, so the answer is noText and not unreadable.
    EXPECT_EQ(readEpub(fixtures::buildZip(scripts), "x.epub").status, EpubReading::Status::noText);
}

// Covers two fallbacks in turn: with no container the package is still found, and with no package
// at all the documents themselves become the book.
TEST(EpubReading, FindsThePackageWithoutContainerAndReadsAllDocumentsWithoutPackage) {
    EpubBook noContainer = twoChapterBook();
    noContainer.withContainer = false;
    const EpubReading byOpf = readEpub(fixtures::buildEpub(noContainer), "x.epub");
    EXPECT_EQ(byOpf.title, "Libro de prueba");
    EXPECT_EQ(byOpf.chapters.size(), 2u);

    // The members are listed as b, a, c. The book must begin with a.xhtml, so archive order does
    // not decide, and c.txt must not become a chapter.
    const ZipLayout loose{
        .members = {{.name = "b.html", .content = bytesOf("<p>Segundo documento suelto.</p>")},
                    {.name = "a.xhtml", .content = bytesOf("<p>Primer documento suelto.</p>")},
                    {.name = "c.txt", .content = bytesOf("no es un documento")}}};
    const EpubReading reading = readEpub(fixtures::buildZip(loose), "Mi.libro.epub");
    // Without package metadata the title is the file name less its last extension only, so the
    // inner dot stays, and the author is a fixed default.
    EXPECT_EQ(reading.title, "Mi.libro");
    EXPECT_EQ(reading.author, "Autor Independiente");
    ASSERT_EQ(reading.chapters.size(), 2u);
    EXPECT_EQ(reading.chapters[0].paragraphs[0], "Primer documento suelto.");
}

// The table checks the resolver alone; the second half checks that readEpub respects a refusal by
// dropping the chapter.
TEST(EpubReading, ManifestPathsResolveRelativeToThePackageAndEscapesAreRefused) {
    struct Case {
        const char* base;
        const char* href;
        std::optional<std::string> path;
    };
    // The base is the package's folder. In the first row ".." removes "content", "%C3%AD" becomes
    // "í" and "%20" a blank. Dot segments are fine while they stay inside the archive, so
    // "a/../b.xhtml" resolves, but climbing above the root, a leading slash, a backslash or an
    // empty reference gives no path. The "%2E%2E" and "%5C" rows require the checks to see the
    // decoded text; checking before decoding would let them through.
    const Case cases[] = {
        {"OEBPS/content", "../Text/Cap%C3%ADtulo%201.xhtml", "OEBPS/Text/Capítulo 1.xhtml"},
        {"", "./a//b.xhtml", "a/b.xhtml"},
        {"OEBPS", "a/../b.xhtml", "OEBPS/b.xhtml"},
        {"OEBPS", "../../etc/passwd", std::nullopt},
        {"OEBPS", "%2E%2E/%2E%2E/x.xhtml", std::nullopt},
        {"OEBPS", "/etc/passwd", std::nullopt},
        {"OEBPS", "..\\x.xhtml", std::nullopt},
        {"OEBPS", "a%5Cb.xhtml", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveMemberPath(c.base, c.href), c.path) << c.base << " + " << c.href;

    // A book whose spine points outside the archive reads only what it may.
    ZipLayout layout = fixtures::epubLayout(twoChapterBook());
    for (ZipMember& member : layout.members) {
        if (member.name == "OEBPS/content.opf") {
            std::string opf(member.content.begin(), member.content.end());
            // The count 14 is the length of "text/ch2.xhtml". From OEBPS the new reference climbs
            // one level too many.
            opf.replace(opf.find("text/ch2.xhtml"), 14, "../../ch2.xhtml");
            member.content = bytesOf(opf);
        }
    }
    // A member with that name really exists at the root. If the surplus ".." were merely ignored,
    // this one would be read and the book would have two chapters.
    layout.members.push_back(
        {.name = "ch2.xhtml", .content = bytesOf("<p>Fuera del paquete, no se lee.</p>")});
    const EpubReading reading = readEpub(fixtures::buildZip(layout), "x.epub");
    ASSERT_EQ(reading.chapters.size(), 1u);
}

TEST(EpubReading, XhtmlBecomesParagraphs) {
    struct Case {
        const char* xhtml;
        std::vector<std::string> paragraphs;
    };
    // Block elements split paragraphs, while a line break inside one becomes a blank. Hidden
    // elements go together with their contents, and an unclosed paragraph still counts. In the
    // fourth row "&lt;b&gt;" ends as the visible text "<b>", which works only if entities are
    // decoded after tags are removed; the numeric reference "&#233;" stays as written.
    const Case cases[] = {
        {"<head><title>T</title></head><body><h1>Título</h1><p>Uno &amp; "
         "dos</p><div>Tres<br/>cuatro</div></body>",
         {"Título", "Uno & dos", "Tres cuatro"}},
        {"<SCRIPT type='x'>alerta()</SCRIPT><P>Mayúsculas</P><style>\np{}\n</style>",
         {"Mayúsculas"}},
        {"<p>Sin cerrar <b>nunca", {"Sin cerrar nunca"}},
        {"<p>&#233; y &lt;b&gt;</p>", {"&#233; y <b>"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(xhtmlToParagraphs(c.xhtml), c.paragraphs) << c.xhtml;
}

// Separates damage to the archive as a whole, which is unreadable, from damage to its documents,
// which leaves a valid book with noText.
TEST(EpubReading, DamagedArchivesFailOrDegradeWithoutCrashing) {
    const fixtures::Bytes good = fixtures::buildEpub(twoChapterBook());
    struct Case {
        const char* name;
        fixtures::Bytes bytes;
        EpubReading::Status status;
    };
    ZipLayout lying = fixtures::epubLayout(twoChapterBook());
    for (ZipMember& member : lying.members) {
        // The recorded size runs far past the end of the archive, but only for the documents, so
        // the package can still be read.
        if (member.name.ends_with(".xhtml")) member.recordedCompressedSize = 0x7FFFFFFF;
    }
    ZipLayout bomb = fixtures::epubLayout({.chapters = {{"", {}}}});
    // The member inflates to 8 MiB but records 10 bytes. The limits passed below are 1 MiB for a
    // member and 4 MiB for the archive.
    bomb.members[2].content = fixtures::Bytes(8 << 20, ' ');
    bomb.members[2].recordedUncompressedSize = 10;
    // Cutting the file in half loses the end of central directory record, which a ZIP keeps at its
    // very end and without which the members cannot be listed.
    const Case cases[] = {
        {"empty", {}, EpubReading::Status::unreadable},
        {"truncated", fixtures::Bytes(good.begin(), good.begin() + good.size() / 2),
         EpubReading::Status::unreadable},
        {"not a zip", bytesOf(std::string(4096, 'x')), EpubReading::Status::unreadable},
        {"sizes that lie", fixtures::buildZip(lying), EpubReading::Status::noText},
        {"bomb past the cap", fixtures::buildZip(bomb), EpubReading::Status::noText},
    };
    for (const Case& c : cases) {
        const EpubReading reading = readEpub(
            c.bytes, "x.epub", {.maxMemberBytes = 1 << 20, .maxArchiveInflatedBytes = 4 << 20});
        EXPECT_EQ(reading.status, c.status) << c.name;
    }
}

// The one-pass forms of the markup patterns give what the patterns give.
TEST(EpubReading, OnePassMarkupRulesAgreeWithTheirPatterns) {
    // The backreference requires the closing name to equal the opening one, and an element that is
    // never closed is not hidden.
    const text::Regex hidden(R"((?is)<(script|style|head)[^>]*>.*?</\1>)");
    const text::Regex heading("<h[12][^>]*>(.*?)</h[12]>",
                              {.caseInsensitive = true, .dotMatchesLineSeparators = true});
    const text::Regex tag("<[^>]+>");
    // The pieces aim at the patterns' edges. "<header>" opens a "head" element, because [^>]*
    // takes the rest of the name; "<h1>" may be closed by "</h2>"; "<h3>" is no heading; and "<>"
    // is no tag, since a tag needs at least one character inside.
    const char* pieces[] = {"<script>",  "</script>", "<STYLE a='1'>",
                            "</style>",  "<head>",    "</HEAD>",
                            "<header>",  "<h1>",      "</h1>",
                            "<H2 id=x>", "</h2>",     "<h3>",
                            "<p>",       "</p>",      "<",
                            ">",         "<>",        "x",
                            "\n",        "é",         " "};
    // With a fixed seed mt19937 gives the same sequence everywhere, so a failing document comes
    // back on the next run.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string doc;
        // From 0 to 13 pieces, so the empty document is covered as well.
        const int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) doc += pieces[random() % std::size(pieces)];
        EXPECT_EQ(withoutHiddenElements(doc), hidden.replaceAllLiteral(doc, "")) << doc;
        const auto match = heading.firstMatch(doc);
        EXPECT_EQ(firstHeading(doc),
                  match ? std::optional<std::string>(match->text(1)) : std::nullopt)
            << doc;
        // Each tag turns into a blank, so that words on both sides stay apart, and then runs of
        // blanks and tabs shrink to one. Newlines are left alone.
        std::string spaced = tag.replaceAllLiteral(doc, " ");
        EXPECT_EQ(text::stripTags(doc), text::Regex("[ \t]+").replaceAllLiteral(spaced, " "))
            << doc;
    }
}

// Case-insensitive matching folds case fully: "s" may be written as the long
// s and "st" as a ligature, in the opening tag and in the closing one.
TEST(EpubReading, HiddenElementsMatchTheirNamesAsThePatternFoldsThem) {
    const text::Regex hidden(R"((?is)<(script|style|head)[^>]*>.*?</\1>)");
    // The names are cut into parts so that chance can spell them in several ways: "style" may come
    // out as "s", "t", "yle" or as one of the two ligatures followed by "yle".
    const char* pieces[] = {"<",      "</", ">",     "s",   "S",    "\u017F", "\uFB05",
                            "\uFB06", "t",  "cript", "yle", "head", "x",      "\n"};
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string doc;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) doc += pieces[random() % std::size(pieces)];
        EXPECT_EQ(withoutHiddenElements(doc), hidden.replaceAllLiteral(doc, "")) << doc;
    }
    // The long s opens a script that plain capitals close, and one ligature opens a style that the
    // other closes. Both elements vanish with "x" and "z", leaving "y" and "w".
    EXPECT_EQ(withoutHiddenElements("<\u017Fcript>x</SCRIPT>y<\uFB06yle>z</\uFB05yle>w"), "yw");
}

// Thousands of openings without a closing tag make a search that scans to the end from each of
// them quadratic. The real paragraph at the end must still be found, hence the status ok.
TEST(EpubReading, HostileMarkupEndsQuickly) {
    const std::string hostile[] = {
        [] {
            std::string s;
            for (int i = 0; i < 40000; ++i) s += "<script>";
            return s;
        }(),
        std::string(300000, '<'),
        [] {
            std::string s;
            for (int i = 0; i < 40000; ++i) s += "<h1>";
            return s;
        }(),
    };
    for (const std::string& doc : hostile) {
        fixtures::ZipLayout layout = fixtures::epubLayout({.chapters = {{"", {}}}});
        layout.members[2].content =
            fixtures::bytesOf(doc + "<p>Un párrafo al final del documento.</p>");
        // A steady clock is not moved by changes to the system time. The span also includes
        // building the archive.
        const auto start = std::chrono::steady_clock::now();
        const EpubReading reading = readEpub(fixtures::buildZip(layout), "x.epub");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(reading.status, EpubReading::Status::ok);
    }
}

}  // namespace
}  // namespace zorv::ingest
