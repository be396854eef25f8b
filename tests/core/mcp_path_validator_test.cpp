/*
 * Checks that a path is accepted only when its real location, with links followed, lies in one of
 * the given root folders. Each test gets a temporary tree of folders and links, calls validatePath
 * with a list of roots, and compares the returned canonical path or expects none. The current
 * folder is saved and restored around each test, because relative paths depend on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "mcp/safe_path_validator.h"

namespace fs = std::filesystem;
using zorv::SafePathValidator::validatePath;

namespace {

// A temporary home with Documents, a sibling "DocumentsOld", a folder outside
// the home and links pointing out of it and back in.
class PathValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorv-validator-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // Resolved at once, so the expected paths still match if the temporary folder is itself
        // reached through a link.
        m_base = fs::canonical(pattern);
        m_home = m_base / "home";
        fs::create_directories(m_home / "Documents" / "notes");
        fs::create_directories(m_home / "DocumentsOld");
        fs::create_directories(m_base / "outside");
        std::ofstream(m_home / "Documents" / "notes" / "a.txt") << "a";
        std::ofstream(m_base / "outside" / "secret.txt") << "s";
        fs::create_directory_symlink(m_base / "outside", m_home / "escape");
        fs::create_directory_symlink(m_home / "Documents", m_base / "outside" / "docs-link");
        // The target does not exist, so the link can be refused only by looking at where it
        // points.
        fs::create_symlink(m_base / "outside" / "not-yet", m_home / "dangling");
        // Two links that point at each other never resolve to a location.
        fs::create_symlink(m_home / "loop-b", m_home / "loop-a");
        fs::create_symlink(m_home / "loop-a", m_home / "loop-b");
        // The first root is never created, so the list also shows that a missing root does no harm
        // to the others.
        m_roots = {m_home / ".local/share/Zorvane", m_home / "Documents", m_home};
        m_previous = fs::current_path();
    }
    void TearDown() override {
        // Leaves the temporary tree before deleting it; otherwise the process would stay in a
        // folder that no longer exists.
        fs::current_path(m_previous);
        fs::remove_all(m_base);
    }

    fs::path m_base, m_home, m_previous;
    std::vector<fs::path> m_roots;
};

TEST_F(PathValidatorTest, AcceptsOrRefusesByCanonicalLocation) {
    struct Case {
        std::string path;                     // relative to the temporary base unless absolute
        std::optional<std::string> expected;  // relative to the base; none = refused
    };
    const std::string b = m_base.string();
    // A ".." component is refused even when the path would end up inside a root, while "..." and
    // "..x" are ordinary names. Surrounding blanks are trimmed and a missing file is accepted if
    // its place is inside. Links count by target: "escape" lies in the home but leads out, and
    // "docs-link" lies outside but leads in. The base folder is refused because it contains the
    // home instead of lying within it.
    const Case cases[] = {
        {"   ", std::nullopt},
        {"", std::nullopt},
        {b + "/home/Documents/notes/a.txt", "home/Documents/notes/a.txt"},
        {"  " + b + "/home/Documents/notes/a.txt\n", "home/Documents/notes/a.txt"},
        {b + "/home/Documents/../Documents/notes/a.txt", std::nullopt},
        {b + "\\home\\Documents\\..\\Documents", std::nullopt},
        {b + "/home/Documents/.../x", "home/Documents/.../x"},
        {b + "/home/Documents/..x", "home/Documents/..x"},
        {b + "/home/./Documents//notes/", "home/Documents/notes"},
        {b + "/home/Documents", "home/Documents"},
        {b + "/home/Documents/", "home/Documents"},
        {b + "/home/not-there/new.sqlite", "home/not-there/new.sqlite"},
        {b + "/outside/secret.txt", std::nullopt},
        {b + "/home/escape", std::nullopt},
        {b + "/home/escape/secret.txt", std::nullopt},
        {b + "/home/dangling", std::nullopt},
        {b + "/outside/docs-link/notes/a.txt", "home/Documents/notes/a.txt"},
        {b + "/home/loop-a", std::nullopt},
        {b + "/home", "home"},
        {b, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = validatePath(c.path, m_roots);
        if (!c.expected) {
            EXPECT_FALSE(result.has_value()) << c.path << " -> " << result.value_or("").string();
        } else {
            // Stops the test here, since the next line reads the result and needs a value.
            ASSERT_TRUE(result.has_value()) << c.path;
            EXPECT_EQ(*result, m_base / *c.expected) << c.path;
        }
    }
}

TEST_F(PathValidatorTest, RefusesNulCharacter) {
    std::string path = (m_home / "Documents").string();
    // The length of 2 keeps the NUL in the string. Cut at the NUL, the path would be the accepted
    // Documents folder.
    path += std::string("\0x", 2);
    EXPECT_FALSE(validatePath(path, m_roots));
}

TEST_F(PathValidatorTest, MatchesWholeComponentsOnly) {
    const std::vector<fs::path> documentsOnly = {m_home / "Documents"};
    EXPECT_TRUE(validatePath((m_home / "Documents/notes/a.txt").string(), documentsOnly));
    // "DocumentsOld" begins with the text "Documents", so a plain prefix comparison would let it
    // in.
    EXPECT_FALSE(validatePath((m_home / "DocumentsOld/x").string(), documentsOnly));
    // An empty list of roots allows nothing, whereas the root "/" below allows even the outside
    // folder.
    EXPECT_FALSE(validatePath((m_home / "Documents/notes/a.txt").string(), {}));
    EXPECT_TRUE(validatePath((m_base / "outside/secret.txt").string(), {"/"}));
}

TEST_F(PathValidatorTest, RootThatIsALinkIsComparedByItsTarget) {
    // The root is a link to Documents, and the path never mentions it; they match only once the
    // root is resolved as well.
    const std::vector<fs::path> linkedRoot = {m_base / "outside" / "docs-link"};
    const auto result = validatePath((m_home / "Documents/notes/a.txt").string(), linkedRoot);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, m_home / "Documents/notes/a.txt");
}

TEST_F(PathValidatorTest, RelativePathIsJudgedFromTheCurrentFolder) {
    fs::current_path(m_home / "Documents");
    EXPECT_EQ(validatePath("notes/a.txt", m_roots), m_home / "Documents/notes/a.txt");
    // The file exists in this folder, so the refusal comes from its location and not from a
    // missing file.
    fs::current_path(m_base / "outside");
    EXPECT_FALSE(validatePath("secret.txt", m_roots));
}

}  // namespace
