// Files written and read on the player's behalf cannot be turned against them: no link is
// followed at the name written, no temporary folder is shared or reused, and an input that is no
// file, or an endless one, is refused at once instead of waited for or swallowed.
#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so comparing with non-empty text also fails
// when the file is gone.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test works in its own folder, made by the same MakePrivateFolder that the first test
// checks. If that fails, the fatal assertion in SetUp keeps the test body from running.
class FileAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(port::MakePrivateFolder(fs::temp_directory_path().string(), "tattoo-files-",
                                            folder, error))
            << error;
        victim = fs::path(folder) / "victim";
        // The unnamed stream closes at the end of the statement, so the text is on file before a
        // test looks at it. Its 21 bytes are quoted in an error the reading test expects, so
        // changing the text means changing that case too.
        std::ofstream(victim) << "the player's own file";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
    fs::path victim;
};

TEST_F(FileAccessTest, PrivateFoldersAreFreshAndOnlyTheirOwners) {
    std::string other;
    std::string error;
    ASSERT_TRUE(port::MakePrivateFolder(folder, "data-", other, error)) << error;
    std::string third;
    // The same parent and prefix again: the name must differ while the first folder still exists.
    ASSERT_TRUE(port::MakePrivateFolder(folder, "data-", third, error)) << error;
    EXPECT_NE(other, third);
    struct stat st {};
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and keeps the permissions, which must be exactly read,
    // write and search for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(other).parent_path(), fs::path(folder));

    // Removing one takes its links, never what they lead to.
    fs::create_symlink(victim, fs::path(other) / "tattooscores.dat");
    ASSERT_TRUE(port::RemoveFolderTree(other, error)) << error;
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(Contents(victim), "the player's own file");

    // A missing parent is not created on the way; the call fails and the error names the path.
    EXPECT_FALSE(port::MakePrivateFolder(folder + "/missing", "data-", other, error));
    EXPECT_NE(error.find(folder + "/missing"), std::string::npos) << error;
}

TEST_F(FileAccessTest, WritesNeverGoThroughALinkOrOverWhatMustBeNew) {
    const fs::path link = fs::path(folder) / "link.png";
    fs::create_symlink(victim, link);
    const fs::path existing = fs::path(folder) / "existing";
    std::ofstream(existing) << "old";
    const fs::path fresh = fs::path(folder) / "fresh";
    struct Case {
        fs::path path;
        port::Creation creation;
        bool written;
        const char* reason; // part of the error when refused
    };
    // The cases run in order on shared files: existing holds "old", is replaced by "new", and is
    // then refused where a new file is demanded.
    const Case cases[] = {
        {fresh, port::Creation::New, true, ""},
        {existing, port::Creation::Replace, true, ""},
        {existing, port::Creation::New, false, "File exists"},
        {link, port::Creation::New, false, "File exists"},
        {link, port::Creation::Replace, false, "it is a link"},
        {"/dev/null", port::Creation::Replace, false, "not a regular file"},
        {"/dev/full", port::Creation::Replace, false, "not a regular file"},
        {fs::path(folder) / "no" / "such", port::Creation::Replace, false, "No such file"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The length 3 counts the letters of "new" without the terminating zero.
        EXPECT_EQ(port::WriteFileNoLinks(c.path.string(), "new", 3, c.creation, error), c.written)
            << c.path;
        if (c.written) {
            EXPECT_EQ(Contents(c.path), "new") << c.path;
        } else {
            EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // Refusing the link must leave both ends alone: the file it leads to keeps its text, and the
    // link itself has not been swapped for a regular file.
    EXPECT_EQ(Contents(victim), "the player's own file");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(FileAccessTest, OnlyRegularFilesOfASaneSizeAreRead) {
    const fs::path fifo = fs::path(folder) / "fifo";
    // Nothing ever opens the other end, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The limit passed below is 10 bytes: this file has exactly 10 and is read, while the next has
    // 11 and is refused.
    const fs::path exact = fs::path(folder) / "exact";
    std::ofstream(exact) << "0123456789";
    const fs::path longer = fs::path(folder) / "longer";
    std::ofstream(longer) << "0123456789A";
    const fs::path empty = fs::path(folder) / "empty";
    // Opening the stream already creates the file; nothing is written to it.
    std::ofstream(empty).flush();
    struct Case {
        fs::path path;
        bool read;
        const char* expected; // the text, or part of the error
    };
    const Case cases[] = {
        {exact, true, "0123456789"},
        {empty, true, ""},
        {victim, false, "too large for a recording (21 bytes; at most 10)"},
        {longer, false, "too large for a recording"},
        {fifo, false, "is no file, not a recording"}, // never waits for a writer
        {"/dev/zero", false, "is no file, not a recording"},
        {folder, false, "is a folder, not a recording"},
        {fs::path(folder) / "missing", false, "cannot open"},
    };
    for (const Case& c : cases) {
        // Old text in the result shows whether a successful read replaces it, which matters most
        // for the empty file, where nothing would be appended.
        std::string text = "stale";
        std::string error;
        EXPECT_EQ(port::ReadRegularFile(c.path.string(), "recording", 10, text, error), c.read)
            << c.path;
        if (c.read) {
            EXPECT_EQ(text, c.expected);
        } else {
            // A refusal has to give both the reason and the path.
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
            EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        }
    }
}

} // namespace
