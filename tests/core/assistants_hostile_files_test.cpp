// The assistants' files when something hostile or odd stands in their place:
// a link to a device, a FIFO, a socket, a folder, a file that never ends or
// holds text after its JSON. Each is refused with the configurator's error and
// left exactly as it was; status reports the assistant as not connected and
// returns at once.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "assistants/visual_studio_endpoint_config.h"
#include "assistants/zorvane_mcp_auto_configurator.h"
#include "error/zorv_error.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
namespace cfg = zorv::ZorvaneMCPAutoConfigurator;
using zorv::ZorvAIAgentKind;
using zorv::testing_support::readFile;
using zorv::testing_support::TempHome;

namespace {

constexpr const char* kCommand = "/opt/zorvane/bin/ZorvaneMCP";
// One byte over 16 MiB: 16 << 20 is 16,777,216, so this is 16,777,217.
constexpr std::size_t kPastTheCap = (std::size_t{16} << 20) + 1;

// What stands at a path and at the end of its link: type, inode, mode, size.
struct Node {
    mode_t linkMode = 0;
    ino_t linkInode = 0;
    mode_t targetMode = 0;
    ino_t targetInode = 0;
    off_t targetSize = 0;
    bool operator==(const Node&) const = default;
};

// Takes the two views of a path without opening it, so a FIFO cannot make it wait. A call that
// fails leaves its fields at zero. The result is meant to be compared with a second one taken
// after the operation under test.
Node nodeAt(const fs::path& path) {
    Node node;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        node.linkMode = info.st_mode;
        node.linkInode = info.st_ino;
    }
    if (::stat(path.c_str(), &info) == 0) {
        node.targetMode = info.st_mode;
        node.targetInode = info.st_ino;
        // Only a regular file's size is compared; for a device, FIFO, socket or folder it stays 0.
        node.targetSize = S_ISREG(info.st_mode) ? info.st_size : 0;
    }
    return node;
}

// The bind call is what creates the socket's node on disk, and the node stays there after the
// descriptor is closed. The function returns void because the ASSERT macros leave it with a plain
// return.
void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that the terminating NUL written by strcpy still fits in sun_path.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// One odd thing to put where a configuration file belongs, made inside the
// temporary home. The only device used is /dev/null, as the target of a link.
struct Oddity {
    const char* name;
    std::function<void(const TempHome&, const fs::path&)> make;
    // An entry with this set is skipped for chatgptCodex; the other agents and the Visual Studio
    // settings get it too.
    bool jsonOnly = false;
};

// Built once and shared by both tests of oddities. The entries keep no state between runs, so each
// can be made again in a fresh home.
const std::vector<Oddity>& oddities() {
    static const std::vector<Oddity> all = {
        {"link to /dev/null",
         [](const TempHome&, const fs::path& file) { fs::create_symlink("/dev/null", file); }},
        {"FIFO",
         [](const TempHome&, const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to a FIFO",
         [](const TempHome& home, const fs::path& file) {
             // The FIFO lies at the root of the home, so the configuration path itself holds
             // nothing but a link to it.
             const fs::path fifo = home.path() / "elsewhere.fifo";
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             fs::create_symlink(fifo, file);
         }},
        {"socket", [](const TempHome&, const fs::path& file) { makeSocket(file); }},
        {"folder",
         [](const TempHome&, const fs::path& file) {
             fs::create_directory(file);
             // A file inside lets the test prove that the folder's contents survived, which its
             // inode and mode would not show.
             std::ofstream(file / "inside") << "kept";
         }},
        {"file past 16 MiB",
         [](const TempHome&, const fs::path& file) {
             // The file starts as valid JSON and is then stretched with zero bytes to one byte
             // past 16 MiB.
             std::ofstream(file) << "{}";
             fs::resize_file(file, kPastTheCap);  // sparse: no disk is spent
         }},
        {"JSON with text after a NUL byte",
         [](const TempHome& home, const fs::path& file) {
             // The length must be given: 8 bytes of JSON, 1 NUL and 6 bytes of text make 15.
             // Without it the string would end at the NUL and the file would hold plain valid
             // JSON.
             home.write(fs::relative(file, home.path()), std::string("{\"a\": 1}\0 notes", 15));
         },
         true},
    };
    return all;
}

// Compares /dev/null at the start and end of a scope. The second check sits in the destructor, so
// it also runs when a test returns early.
struct DevNullGuard {
    DevNullGuard() { EXPECT_EQ(::stat("/dev/null", &m_before), 0); }
    ~DevNullGuard() {
        struct stat after {};
        EXPECT_EQ(::stat("/dev/null", &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << "/dev/null is no longer a device";
        EXPECT_EQ(after.st_mode, m_before.st_mode);
        // The mode alone would not notice another character device in the same place; st_rdev
        // tells which device it is.
        EXPECT_EQ(after.st_rdev, m_before.st_rdev);
    }
    struct stat m_before {};
};

// Runs the operation and passes only if it throws a ZorvError with this exact domain, code and
// text. The text carries the file's name without its folders. Returning normally or throwing
// another standard exception is recorded as a failure, and the test goes on.
void expectConfiguratorError(const std::function<void()>& operation, const fs::path& file) {
    try {
        operation();
        ADD_FAILURE() << "no error";
    } catch (const zorv::ZorvError& error) {
        EXPECT_EQ(error.domain(), "Zorvane.Config");
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.description(),
                  "No se pudo leer el archivo de configuración " + file.filename().string() + ".");
    } catch (const std::exception& other) {
        ADD_FAILURE() << "not the configurator's error: " << other.what();
    }
}

class HostileConfigFiles : public testing::TestWithParam<ZorvAIAgentKind> {};

// Each oddity gets its own home, so one case cannot affect the next. The node is recorded after
// the oddity is made, then status, connect and disconnect all run on it before the comparison. An
// operation that waited on the FIFO would hang here instead of failing.
TEST_P(HostileConfigFiles, AreRefusedUntouchedAndReportedAsNotConnected) {
    const ZorvAIAgentKind agent = GetParam();
    const DevNullGuard devNull;
    for (const Oddity& oddity : oddities()) {
        if (oddity.jsonOnly && agent == ZorvAIAgentKind::chatgptCodex) continue;
        SCOPED_TRACE(oddity.name);
        TempHome home;
        const fs::path file = cfg::primaryConfigURL(agent, home.path());
        fs::create_directories(file.parent_path());
        oddity.make(home, file);
        const Node before = nodeAt(file);

        EXPECT_FALSE(cfg::status(agent, home.path(), kCommand).isConnected);
        expectConfiguratorError([&] { cfg::connect(agent, home.path(), kCommand); }, file);
        expectConfiguratorError([&] { cfg::disconnect(agent, home.path()); }, file);

        EXPECT_EQ(nodeAt(file), before);
        fs::path backup = file;
        // += appends to the file name itself, whereas /= would add a path component below it.
        // symlink_status then does not follow links, so even a dangling link left as a backup
        // would be noticed.
        backup += ".bak";
        EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
        if (fs::is_directory(file)) {
            EXPECT_EQ(readFile(file / "inside"), "kept");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Assistants, HostileConfigFiles,
                         testing::Values(ZorvAIAgentKind::antigravity,
                                         ZorvAIAgentKind::claudeDesktopAndCode,
                                         ZorvAIAgentKind::chatgptCodex, ZorvAIAgentKind::opencode),
                         [](const testing::TestParamInfo<ZorvAIAgentKind>& info) {
                             // The raw value becomes the last part of the test's name, so a
                             // failure tells which assistant it concerns.
                             return std::string(zorv::rawValue(info.param));
                         });

// Unlike the assistants' operations, load does not throw on these files: it answers with the
// defaults. All the oddities apply here, including the JSON with a NUL byte.
TEST(VisualStudioSettings, OddFileInPlaceGivesTheDefaultsAtOnce) {
    const DevNullGuard devNull;
    for (const Oddity& oddity : oddities()) {
        SCOPED_TRACE(oddity.name);
        TempHome home;
        const fs::path file = home.path() / "visual_studio.json";
        oddity.make(home, file);
        const Node before = nodeAt(file);
        EXPECT_EQ(zorv::VisualStudioEndpointConfig::load(file),
                  zorv::VisualStudioEndpointConfig::defaults());
        EXPECT_EQ(nodeAt(file), before);
    }
}

}  // namespace
