/*
 * Checks the file helpers against a real folder: writing a file atomically, reading one up to a
 * cap, and restricting files and folders to their owner. Each test gets an empty folder of its
 * own, and looks at contents, modes and leftover names after the call. Failures matter as much as
 * successes: a refused operation must throw and leave what was there. A derived fixture adds nodes
 * that are not regular files, and verifies at the end that the system's null device was not
 * altered.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fs/atomic_write.h"
#include "fs/owner_only.h"
#include "fs/read_whole_file.h"

namespace fs = std::filesystem;

namespace {

class FsFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs apart. Removing the folder first
        // clears what an interrupted run with the same id may have left.
        m_folder = fs::temp_directory_path() /
                   ("zorv-fs-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    static void write(const fs::path& path, const std::string& content, mode_t mode) {
        std::ofstream(path, std::ios::binary) << content;
        // The mode is set explicitly because the one given at creation depends on the umask.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static mode_t mode(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
        return info.st_mode & 07777;
    }
    // Everything in the folder: a leftover temporary file shows up here.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_folder))
            out.push_back(e.path().filename().string());
        // The directory iterator promises no order, and the tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path m_folder;
};

TEST_F(FsFiles, RestrictsAnExistingFileToItsOwner) {
    // Covers modes that are too open, already right and too narrow. The file ends each round as
    // 0600, so the next round can write it again.
    for (const mode_t before : {0644, 0600, 0777, 0400}) {
        const fs::path file = m_folder / "library.sqlite";
        write(file, "datos", before);
        struct stat info {};
        ::stat(file.c_str(), &info);
        const auto modified = info.st_mtim;
        zorv::restrictToOwnerReadWrite(file);
        EXPECT_EQ(mode(file), 0600u) << std::oct << before;
        EXPECT_EQ(read(file), "datos");
        ::stat(file.c_str(), &info);
        // Changing the mode leaves the modification time alone, so an equal time, down to the
        // nanosecond, shows that the contents were not rewritten.
        EXPECT_EQ(info.st_mtim.tv_sec, modified.tv_sec);
        EXPECT_EQ(info.st_mtim.tv_nsec, modified.tv_nsec);
    }
    EXPECT_THROW(zorv::restrictToOwnerReadWrite(m_folder / "missing"), fs::filesystem_error);
}

TEST_F(FsFiles, WritesNewAndReplacedFilesOwnerOnly) {
    // With a umask of 0 nothing is taken away from the requested mode, so the 0600 found below
    // must come from the function itself.
    const mode_t previous = ::umask(0);  // the temporary file must not rely on the umask
    const fs::path file = m_folder / "visual_studio.json";
    zorv::writeFileAtomically(file, "{\"a\":1}");
    EXPECT_EQ(read(file), "{\"a\":1}");
    EXPECT_EQ(mode(file), 0600u);

    // Replacing a file must also tighten it: the old 0644 may not carry over to the new contents.
    write(file, "old", 0644);
    // The length, 3 + 1 + 5 = 9, keeps the NUL in the data, which must be written as any other
    // byte.
    zorv::writeFileAtomically(file, std::string("new\0bytes", 9));
    ::umask(previous);
    EXPECT_EQ(read(file), std::string("new\0bytes", 9));
    EXPECT_EQ(mode(file), 0600u);
    EXPECT_EQ(names(), std::vector<std::string>{"visual_studio.json"});

    // A temporary name formed by adding to the target's own name would be too long here, so the
    // temporary one cannot be built that way.
    const fs::path longName =
        m_folder / std::string(255, 'n');  // the longest name the system allows
    zorv::writeFileAtomically(longName, "x");
    EXPECT_EQ(read(longName), "x");
}

TEST_F(FsFiles, FailedWritesLeaveTheOldFileAndNoTemporary) {
    const fs::path file = m_folder / "settings.json";
    write(file, "old", 0600);

    // The folder of the target is a regular file.
    EXPECT_THROW(zorv::writeFileAtomically(file / "child.json", "x"), fs::filesystem_error);
    // The target is a folder.
    fs::create_directory(m_folder / "dir");
    EXPECT_THROW(zorv::writeFileAtomically(m_folder / "dir", "x"), fs::filesystem_error);
    EXPECT_TRUE(fs::is_directory(m_folder / "dir"));

    // The disk "fills up" halfway through the write.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which would end the process by default. When it is
    // ignored, the write call fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, to 16 bytes against the 4096 to be written. The hard limit
    // stays as it was, which allows the soft one to be raised again.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(zorv::writeFileAtomically(file, std::string(4096, 'n')), fs::filesystem_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler belong to the whole process, so both are restored before the
    // checks go on.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(read(file), "old");
    // A partial temporary file would appear in this list.
    EXPECT_EQ(names(), (std::vector<std::string>{"dir", "settings.json"}));
}

TEST_F(FsFiles, WritesThroughSymbolicLinksAndKeepsThem) {
    fs::create_directory(m_folder / "real");
    write(m_folder / "real" / "config.json", "old", 0644);
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory.
    fs::create_symlink("real/config.json", m_folder / "first");
    fs::create_symlink(m_folder / "first", m_folder / "second");  // a chain, absolute then relative
    zorv::writeFileAtomically(m_folder / "second", "new");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_folder / "second")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_folder / "first")));
    EXPECT_EQ(read(m_folder / "real" / "config.json"), "new");

    // A link to a file that does not exist yet is followed as well: the file is created at its
    // target and the link stays a link.
    fs::create_symlink("real/created.json", m_folder / "dangling");
    zorv::writeFileAtomically(m_folder / "dangling", "made");
    EXPECT_EQ(read(m_folder / "real" / "created.json"), "made");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_folder / "dangling")));

    // This link names itself, so following it never arrives at a file; the write must give up with
    // an error.
    fs::create_symlink("loop", m_folder / "loop");
    EXPECT_THROW(zorv::writeFileAtomically(m_folder / "loop", "x"), fs::filesystem_error);
}

// Things that are not regular files, made in the test's folder; the only
// device used is /dev/null, as the target of a link.
class NotRegularFiles : public FsFiles {
protected:
    void SetUp() override {
        // The base class must run first, because it creates the folder where all these nodes are
        // made.
        FsFiles::SetUp();
        ASSERT_EQ(::stat("/dev/null", &m_devNull), 0);
        ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0644), 0);
        fs::create_symlink(m_folder / "fifo", m_folder / "link-to-fifo");
        fs::create_symlink("/dev/null", m_folder / "link-to-null");
        fs::create_directory(m_folder / "folder");
        fs::create_symlink(m_folder / "folder", m_folder / "link-to-folder");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (m_folder / "socket").c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    void TearDown() override {
        // The device is compared before the folder is removed, against the state saved in SetUp.
        struct stat after {};
        ASSERT_EQ(::stat("/dev/null", &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << "/dev/null is no longer a device";
        EXPECT_EQ(after.st_mode, m_devNull.st_mode);
        EXPECT_EQ(after.st_rdev, m_devNull.st_rdev);
        FsFiles::TearDown();
    }
    // Type, inode and mode of what the path finally names.
    static std::tuple<mode_t, ino_t> finalNode(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return {info.st_mode, info.st_ino};
    }

    const std::vector<std::string> m_names = {"fifo",   "link-to-fifo",   "link-to-null",
                                              "folder", "link-to-folder", "socket"};
    struct stat m_devNull {};
};

// All three functions are tried in turn on the same node, and the node is compared once after
// them. A folder is refused too by the function for files; restrictFolderToOwner is the one for
// folders.
TEST_F(NotRegularFiles, AreNeitherReplacedNorRestrictedNorRead) {
    for (const std::string& name : m_names) {
        SCOPED_TRACE(name);
        const fs::path path = m_folder / name;
        const auto before = finalNode(path);
        EXPECT_THROW(zorv::writeFileAtomically(path, "x"), fs::filesystem_error);
        EXPECT_THROW(zorv::restrictToOwnerReadWrite(path), fs::filesystem_error);
        // Opening a FIFO without a writer would wait forever; this returns at once.
        EXPECT_THROW(zorv::readRegularFile(path, 1024), zorv::UnsuitableFileError);
        EXPECT_EQ(finalNode(path), before);
    }
    // Nothing was removed and no temporary file was left beside the six nodes.
    EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "folder", "link-to-fifo", "link-to-folder",
                                                 "link-to-null", "socket"}));
}

TEST_F(FsFiles, RegularFileIsReadUpToItsCapOnly) {
    const fs::path file = m_folder / "config.json";
    write(file, "0123456789", 0600);
    fs::create_symlink(file, m_folder / "link");
    // The cap is inclusive: 10 bytes pass with a cap of 10 and are refused with a cap of 9. They
    // are refused rather than cut short.
    EXPECT_EQ(zorv::readRegularFile(file, 10), "0123456789");
    EXPECT_EQ(zorv::readRegularFile(m_folder / "link", 10), "0123456789");
    EXPECT_THROW(zorv::readRegularFile(file, 9), zorv::UnsuitableFileError);
    // Sparse: a file far past any cap costs no disk and is refused unread.
    fs::resize_file(file, std::uintmax_t{1} << 34);
    EXPECT_THROW(zorv::readRegularFile(file, std::size_t{16} << 20), zorv::UnsuitableFileError);
    // A missing file is told apart from an unsuitable one by the type of the exception.
    EXPECT_THROW(zorv::readRegularFile(m_folder / "missing", 10), fs::filesystem_error);
}

// The folder's mode becomes 0700 whatever it was, and the file inside stays readable to its owner.
// The folder is removed after each round so that the next mode starts from a new one.
TEST_F(FsFiles, OwnFolderOpenToOthersBecomesOwnerOnly) {
    const fs::path folder = m_folder / "Zorvane";
    for (const mode_t before : {0755, 0777, 0711, 0700}) {
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), before), 0);
        std::ofstream(folder / "library.sqlite") << "datos";
        zorv::restrictFolderToOwner(folder);
        EXPECT_EQ(mode(folder), 0700u) << std::oct << before;
        EXPECT_EQ(read(folder / "library.sqlite"), "datos");
        fs::remove_all(folder);
    }
    write(m_folder / "file", "x", 0644);
    // A regular file is refused before its mode is touched, so it keeps 0644.
    EXPECT_THROW(zorv::restrictFolderToOwner(m_folder / "file"), fs::filesystem_error);
    EXPECT_EQ(mode(m_folder / "file"), 0644u);
}

}  // namespace
