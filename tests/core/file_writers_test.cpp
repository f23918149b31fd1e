// Every writer of a whole file the user keeps (settings, key files, projects, the processed dump)
// either writes it whole or leaves the old one as it was and says so: on a full disk, at any
// failing step, on a read-only file; a link to the file stays a link, and the file keeps its
// other names, its owner and its group.
#include "core/assembly_dump.h"
#include "core/profile.h"
#include "core/project_file.h"
#include "tests/support/full_disk.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace tallyrig::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOldText = "[A]\r\nk=old\r\n";
constexpr uid_t kNobody = 65534;

// Whether a user other than the test's can pass through every folder above folder: a TMPDIR of
// the test user's own keeps them out.
bool others_may_reach(const fs::path& folder) {
    for (fs::path above = folder.parent_path(); !above.empty(); above = above.parent_path()) {
        struct stat info {};
        if (::stat(above.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
            return false;
        }
        if (above == above.root_path()) {
            break;
        }
    }
    return true;
}

struct Writer {
    const char* name;
    std::function<bool(const fs::path& file, const WriteCalls& calls)> write;
};

const Writer kWriters[] = {
    {"SettingsValue",
     [](const fs::path& file, const WriteCalls& calls) {
         return write_profile_string(file, "A", "k", "new", calls);
     }},
    {"KeyFile",
     [](const fs::path& file, const WriteCalls& calls) {
         return ProfileDocument::parse("[A]\r\nk=new\r\n").save(file, calls);
     }},
    {"ProjectFile",
     [](const fs::path& file, const WriteCalls& calls) {
         return write_project_file(file, {ProjectWindow{"Memory", 1, 2, 3, 4}}, calls);
     }},
    {"ProcessedDump",
     [](const fs::path& file, const WriteCalls& calls) {
         TestMachine t;
         // The dump it reads lies elsewhere, so only the write meets the fault.
         const TempFolder dump;
         t.machine.files.rad_file_path =
             dump.write("prog.rad", "1,2,3,4,5,6,LAST LINE: 00001,8\n00001 B\n");
         t.machine.files.pad_file_path = file.string();
         return write_pad_file(t.machine, calls).written;
     }},
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

class FileWriters : public ::testing::TestWithParam<Writer> {
protected:
    void put_old(const fs::path& file) const { write_file(file, kOldText); }
};

// A file with a second name is written in place, which renames nothing.
TEST_P(FileWriters, AFailureAtAnyStepLeavesTheOldFileWhole) {
    for (const bool linked : {false, true}) {
        for (const FailingStep step : kEveryFailingStep) {
            if (linked && step == FailingStep::Rename) {
                continue;
            }
            SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(step)
                                              << (linked ? " with a second name" : ""));
            TempFolder folder;
            const fs::path file = folder.file("kept.ini");
            put_old(file);
            if (linked) {
                fs::create_hard_link(file, folder.file("other.ini"));
            }
            EXPECT_FALSE(GetParam().write(file, calls_failing_at(step)));
            EXPECT_EQ(read_file(file), kOldText);
            EXPECT_EQ(folder.entries(), linked ? 2u : 1u) << "no temporary file left";
        }
    }
}

TEST_P(FileWriters, AFullDiskLeavesTheOldFileWhole) {
    FullDisk disk;
    if (!disk.available()) {
        GTEST_SKIP() << "only root can mount a small file system";
    }
    const fs::path file = disk.path() / "kept.ini";
    put_old(file);
    disk.fill();
    EXPECT_FALSE(GetParam().write(file, {}));
    EXPECT_EQ(read_file(file), kOldText);
}

TEST_P(FileWriters, AReadOnlyFileIsRefusedAndStaysReadOnly) {
    TempFolder folder;
    const fs::path file = folder.file("kept.ini");
    put_old(file);
    const auto read_only = fs::perms::owner_read | fs::perms::group_read;
    fs::permissions(file, read_only);
    EXPECT_FALSE(GetParam().write(file, {}));
    EXPECT_EQ(read_file(file), kOldText);
    EXPECT_EQ(fs::status(file).permissions(), read_only);
}

TEST_P(FileWriters, ALinkIsWrittenThroughAndStaysALink) {
    TempFolder folder;
    fs::create_directory(folder.file("real"));
    const fs::path target = folder.file("real") / "kept.ini";
    put_old(target);
    const fs::path link = folder.file("link.ini");
    fs::create_symlink(fs::path("real") / "kept.ini", link);
    ASSERT_TRUE(GetParam().write(link, {}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(read_file(target), kOldText);
    EXPECT_EQ(read_file(link), read_file(target));
}

// A writable file in a folder that takes no new file (the user may not add to it) is written in
// place, as the desktop the system comes from would. Only root can hand the folder to another
// user, so the write runs in a child process as that user.
TEST(FileWriter, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give the folder to another user";
    }
    TempFolder folder;
    if (!others_may_reach(folder.path())) {
        GTEST_SKIP() << "another user cannot reach the temporary folder";
    }
    fs::permissions(folder.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    const fs::path locked = folder.file("locked");
    fs::create_directory(locked);
    const fs::path file = locked / "kept.ini";
    write_file(file, kOldText + "and more than the new text\r\n");
    ASSERT_EQ(::chown(locked.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EXIT(
        {
            const bool as_nobody = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
            std::_Exit(as_nobody && write_profile_string(file, "A", "k", "new") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(file), "[A]\r\nk=new\r\nand more than the new text\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, FileWriters, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr mode_t kSharedMode = 0664;

// A group other than the test's own that a file can be given to: any one for root, else one the
// test's user belongs to, which a file may be given without root.
std::optional<gid_t> another_group() {
    if (::geteuid() == 0) {
        return 4242;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t group : groups) {
        if (group != ::getegid()) {
            return group;
        }
    }
    return std::nullopt;
}

struct Layout {
    const char* name;
    // Lays out the folder and gives the name the writer is handed, or why this user cannot.
    std::function<std::variant<fs::path, std::string>(const fs::path& folder)> lay_out;
    // Whether another user writes, a member of the file's group, rather than the test's own.
    bool by_a_member;
    std::function<void(const fs::path& folder)> check;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

struct stat status_of(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
}

std::variant<fs::path, std::string> shared_file(const fs::path& folder, uid_t owner) {
    const auto group = another_group();
    if (!group) {
        return std::string("the test's user belongs to no second group");
    }
    const fs::path file = folder / "shared" / "kept.ini";
    fs::create_directory(file.parent_path());
    write_file(file, kOldText);
    if (::chown(file.c_str(), owner, *group) != 0 || ::chmod(file.c_str(), kSharedMode) != 0) {
        return std::string("the file cannot be given to the group");
    }
    return file;
}

void expect_shared(const fs::path& folder, uid_t owner) {
    const struct stat info = status_of(folder / "shared" / "kept.ini");
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, another_group());
    EXPECT_EQ(info.st_mode & 07777, kSharedMode);
}

// What users rely on besides the text: who the file belongs to, its other names, and the file
// a link names even before it exists.
const Layout kLayouts[] = {
    {"OwnerAndGroup",
     [](const fs::path& folder) {
         // Only root can hand the file to another user; anyone to a group of their own.
         return shared_file(folder, ::geteuid() == 0 ? kNobody : ::geteuid());
     },
     false,
     [](const fs::path& folder) {
         expect_shared(folder, ::geteuid() == 0 ? kNobody : ::geteuid());
     }},
    {"GroupOfAMemberWhoSaves",
     [](const fs::path& folder) -> std::variant<fs::path, std::string> {
         if (::geteuid() != 0) {
             return std::string("only root can write as another user");
         }
         if (!others_may_reach(folder)) {
             return std::string("another user cannot reach the temporary folder");
         }
         auto file = shared_file(folder, 0);
         fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
         fs::permissions(folder / "shared", fs::perms::all);
         return file;
     },
     true,
     [](const fs::path& folder) {
         // The owner is the one thing a member may not keep.
         expect_shared(folder, kNobody);
     }},
    {"SecondName",
     [](const fs::path& folder) -> std::variant<fs::path, std::string> {
         write_file(folder / "kept.ini", kOldText);
         fs::create_hard_link(folder / "kept.ini", folder / "other.ini");
         return folder / "kept.ini";
     },
     false,
     [](const fs::path& folder) {
         EXPECT_TRUE(fs::equivalent(folder / "kept.ini", folder / "other.ini"));
         EXPECT_NE(read_file(folder / "other.ini"), kOldText);
     }},
    {"LinksToAMissingFile",
     [](const fs::path& folder) -> std::variant<fs::path, std::string> {
         fs::create_directory(folder / "real");
         fs::create_symlink("hop.ini", folder / "link.ini");
         fs::create_symlink(fs::path("real") / "new.ini", folder / "hop.ini");
         return folder / "link.ini";
     },
     false,
     [](const fs::path& folder) {
         EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
         EXPECT_TRUE(fs::is_symlink(folder / "hop.ini"));
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "real" / "new.ini")));
         EXPECT_FALSE(read_file(folder / "real" / "new.ini").empty());
     }},
};

class FileKeeps : public ::testing::TestWithParam<std::tuple<Writer, Layout>> {};

TEST_P(FileKeeps, WhatUsersRelyOn) {
    const auto& [writer, layout] = GetParam();
    TempFolder folder;
    const auto laid_out = layout.lay_out(folder.path());
    if (const auto* why = std::get_if<std::string>(&laid_out)) {
        GTEST_SKIP() << *why;
    }
    const fs::path file = std::get<fs::path>(laid_out);
    if (layout.by_a_member) {
        const gid_t group = *another_group();
        EXPECT_EXIT(
            {
                const bool as_member =
                    ::setgroups(1, &group) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
                std::_Exit(as_member && writer.write(file, {}) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    } else {
        ASSERT_TRUE(writer.write(file, {}));
    }
    layout.check(folder.path());
}

INSTANTIATE_TEST_SUITE_P(Writers, FileKeeps,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::ValuesIn(kLayouts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace tallyrig::testing
