/*
 * Writes private copies of configuration bytes and builds the error for a configuration file that
 * cannot be understood. A copy goes through a fixed sequence: clear the name, create it
 * exclusively, restrict it, write, flush, close. Every failure after creation unlinks the partial
 * file before throwing, so a copy that exists after a normal return is complete.
 */
#include "assistants/config_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "fs/file_descriptor.h"

namespace zorv::assistants {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

void writeOwnerOnlyCopy(const fs::path& url, std::string_view bytes) {
    // remove() takes away a symbolic link itself, not what it names.
    fs::remove(url);
    FileDescriptor file(::open(url.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               S_IRUSR | S_IWUSR));
    if (file.get() < 0) fail("cannot create backup", url, errno);
    // release() takes the descriptor away from its owner, so the destructor cannot close it again.
    // The error arrives by value because close and unlink may overwrite errno.
    const auto abandon = [&](const char* what, int error) {
        ::close(file.release());
        ::unlink(url.c_str());
        fail(what, url, error);
    };
    // The umask can only take bits away, but the mode is stated once more to be sure.
    if (::fchmod(file.get(), S_IRUSR | S_IWUSR) != 0) abandon("cannot restrict backup", errno);
    // write may accept fewer bytes than offered: if 4 of 10 are taken, the next pass offers the
    // remaining 6.
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("cannot write backup", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(file.get()) != 0) abandon("cannot flush backup", errno);
    if (::close(file.release()) != 0) {
        const int error = errno;
        ::unlink(url.c_str());
        fail("cannot close backup", url, error);
    }
}

ZorvError unreadableConfigError(const fs::path& url) {
    return ZorvError(
        "Zorvane.Config", 1,
        "No se pudo leer el archivo de configuración " + url.filename().string() + ".");
}

}  // namespace zorv::assistants
