#include "core/file_io.h"

#include "core/text_helpers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyrig {

namespace {

// An open descriptor that is closed on every path.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// A write that returns 0 for a non-empty text makes no progress, so it counts as a failure
// rather than a reason to try for ever.
int write_all(int fd, std::string_view text, const WriteCalls& calls) {
    while (!text.empty()) {
        const ssize_t done = calls.write(fd, text.data(), text.size());
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return done < 0 ? errno : ENOSPC;
        }
        text.remove_prefix(static_cast<std::size_t>(done));
    }
    return 0;
}

int error_or(bool ok, int error) {
    return ok ? 0 : (error != 0 ? error : EIO);
}

bool read_only(const struct stat& info, const std::filesystem::path& file) {
    // Root may write anything, so a file nobody may write counts as read-only too.
    return (info.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

// Puts a file's old text back after a write in place failed part way: the last chance of the
// old text, so it is tried whatever failed before.
void put_back(const std::filesystem::path& file, std::string_view old_text) {
    FileHandle fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() >= 0 && write_all(fd.get(), old_text, WriteCalls{}) == 0 &&
        ::ftruncate(fd.get(), static_cast<off_t>(old_text.size())) == 0) {
        ::fsync(fd.get());
    }
}

// Overwrites an existing file in place, for a file the folder takes no sibling of and for one
// with other names, which a new file would leave holding the old text. The room for the whole
// text is taken first, so a full disk fails before a byte of the old text is lost, and a later
// failure puts the old text back; a file whose text cannot be read for that is not written.
WriteResult write_in_place(const std::filesystem::path& file, std::string_view text,
                           const WriteCalls& calls) {
    std::string old_text;
    if (read_regular_file(file, old_text, std::numeric_limits<std::size_t>::max()) !=
        FileRead::Read) {
        return {EACCES};
    }
    FileHandle fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return {errno};
    }
    int error = text.empty() ? 0 : ::posix_fallocate(fd.get(), 0, static_cast<off_t>(text.size()));
    if (error == 0) {
        error = write_all(fd.get(), text, calls);
    }
    if (error == 0 && ::ftruncate(fd.get(), static_cast<off_t>(text.size())) != 0) {
        error = error_or(false, errno);
    }
    if (error == 0 && calls.fsync(fd.get()) != 0) {
        error = error_or(false, errno);
    }
    const bool closed = calls.close(fd.release()) == 0;
    if (error == 0 && !closed) {
        error = error_or(false, errno);
    }
    if (error != 0) {
        // Taking the room alone may have lengthened the file.
        put_back(file, old_text);
    }
    return {error};
}

// Gives a new file the owner and group of the one it replaces; false where neither may be set,
// and the file is the writer's, as any file they create. Only root may give a file to another
// user, but anyone may give it a group they belong to, which keeps the group's access.
bool keep_owner(int fd, const FileOwner& owner) {
    return ::fchown(fd, owner.user, owner.group) == 0 ||
           ::fchown(fd, static_cast<uid_t>(-1), owner.group) == 0;
}

// How many links in a row are followed before the name counts as a loop, as the system counts.
constexpr int kMostLinksFollowed = 40;

// The name of the file that file stands for, through every link, so a write changes that file
// and the links stay. A link to a missing file names the file to create.
int follow_links(std::filesystem::path& file) {
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0) {
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(info.st_mode)) {
            return 0;
        }
        std::error_code error;
        const std::filesystem::path points_to = std::filesystem::read_symlink(file, error);
        if (error) {
            return error.value();
        }
        file = points_to.is_absolute() ? points_to : file.parent_path() / points_to;
    }
    return ELOOP;
}

} // namespace

FileRead read_regular_file(const std::filesystem::path& file, std::string& text,
                           std::size_t max_bytes, mode_t* mode) {
    text.clear();
    FileHandle fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return FileRead::Failed;
    }
    if (mode != nullptr) {
        *mode = info.st_mode & 07777;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        return FileRead::Failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileRead::Failed;
        }
        if (got == 0) {
            return FileRead::Read;
        }
        if (text.size() + static_cast<std::size_t>(got) > max_bytes) {
            return FileRead::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string read_failure_reason(const std::filesystem::path& file, std::size_t max_bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return errno == ENOENT ? "there is no such file" : std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder";
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is not a plain file";
    }
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        constexpr std::size_t kMegabyte = std::size_t{1} << 20;
        return "it is larger than " + (max_bytes % kMegabyte == 0
                                           ? std::to_string(max_bytes / kMegabyte) + " MB"
                                           : std::to_string(max_bytes) + " bytes");
    }
    const FileHandle fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return std::strerror(errno);
    }
    // It opens now: what failed was the reading itself, or a file that changed meanwhile.
    return "the system could not read it";
}

std::string WriteResult::reason() const {
    if (error == EACCES || error == EPERM) {
        return "the file or its folder is read-only";
    }
    return std::strerror(error);
}

StagedFile::StagedFile(std::filesystem::path target, const WriteCalls& calls)
    : m_target(std::move(target)), m_calls(calls) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_sibling(std::move(other.m_sibling)),
      m_calls(other.m_calls) {
    other.m_sibling.clear();
}

StagedFile::~StagedFile() {
    if (!m_sibling.empty()) {
        ::unlink(m_sibling.c_str());
    }
}

WriteResult StagedFile::write(std::string_view text, std::optional<mode_t> mode,
                              std::optional<FileOwner> owner) {
    if (m_target.empty() || !m_sibling.empty()) {
        return {EINVAL};
    }
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path sibling = m_target;
        sibling += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random());
        // 0666 lets the umask decide for a new file, as any other file the program creates.
        FileHandle fd(::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return {errno};
        }
        m_sibling = std::move(sibling);
        int error = write_all(fd.get(), text, m_calls);
        if (error == 0 && owner) {
            // Before the mode, as a change of owner clears its set-id bits.
            keep_owner(fd.get(), *owner);
        }
        if (error == 0 && mode) {
            error = error_or(::fchmod(fd.get(), *mode) == 0, errno);
        }
        // A full disk may show itself only when the data reaches it.
        if (error == 0) {
            error = error_or(m_calls.fsync(fd.get()) == 0, errno);
        }
        const int raw = fd.release();
        const bool closed = m_calls.close(raw) == 0;
        if (error == 0) {
            error = error_or(closed, errno);
        }
        return {error};
    }
    return {EEXIST};
}

WriteResult StagedFile::commit() {
    if (m_sibling.empty()) {
        return {EINVAL};
    }
    if (m_calls.rename(m_sibling.c_str(), m_target.c_str()) != 0) {
        return {error_or(false, errno)};
    }
    m_sibling.clear();
    return {};
}

WriteResult replace_file(const std::filesystem::path& file, std::string_view text,
                         const WriteCalls& calls) {
    if (file.empty()) {
        return {ENOENT};
    }
    std::filesystem::path target = file;
    if (const int error = follow_links(target)) {
        return {error};
    }
    StagedFile staged(target, calls);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return {errno};
        }
        const WriteResult result = staged.write(text);
        return result.ok() ? staged.commit() : result;
    }
    if (!S_ISREG(info.st_mode)) {
        return {S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    }
    if (read_only(info, target)) {
        return {EACCES};
    }
    if (info.st_nlink > 1) {
        return write_in_place(target, text, calls);
    }
    const WriteResult result =
        staged.write(text, info.st_mode & 07777, FileOwner{info.st_uid, info.st_gid});
    if (result.error == EACCES || result.error == EPERM) {
        return write_in_place(target, text, calls);
    }
    return result.ok() ? staged.commit() : result;
}

std::filesystem::path resolve_name_case(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 || errno != ENOENT) {
        return file;
    }
    const std::string name = file.filename().string();
    if (name.empty()) {
        return file;
    }
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    std::optional<std::string> match;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string candidate = entries->path().filename().string();
        if (same_text_ignoring_case(candidate, name) && (!match || candidate < *match)) {
            match = std::move(candidate);
        }
    }
    return match ? folder / *match : file;
}

std::filesystem::path resolve_path_case(const std::filesystem::path& file) {
    std::filesystem::path resolved;
    for (const std::filesystem::path& part : file) {
        resolved = part.has_root_path() ? part : resolve_name_case(resolved / part);
    }
    return resolved;
}

} // namespace tallyrig
