// What the score path can be besides a plain file: a link (read and saved through to its
// target, the link kept), a FIFO, device or folder (never read, never written, never waited on),
// a read-only file (never replaced), a file with its own mode (kept). A save that cannot be made
// says so in one line on standard error and nowhere else.
#include "tests/tattoo/ScoreFileFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const ScoreTable kPlanted = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 500};

// How a path looks without following it: its kind, its link text, its permission bits.
struct PathLook {
    fs::file_type type = fs::file_type::not_found;
    std::string linkText;
    unsigned mode = 0;
    bool operator==(const PathLook&) const = default;
};

PathLook LookAt(const fs::path& path) {
    PathLook look;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return look;
    }
    look.type = fs::symlink_status(path).type();
    look.mode = st.st_mode & 07777;
    if (S_ISLNK(st.st_mode)) {
        look.linkText = fs::read_symlink(path).string();
        look.mode = 0;
    }
    return look;
}

struct Arena {
    fs::path score;     // the game's score path
    fs::path elsewhere; // another folder, for link targets
    fs::path through;   // where the table is read and saved: the final target of the links
    int fifoWriter = -1;
};

struct PathCase {
    const char* name;
    std::function<bool(Arena&)> plant; // false: cannot be planted here (skip)
    ScoreTable shown;                  // the table ReadScores shows
    bool saved;                        // a new total reaches `through`
    const char* reason;                // when not saved: the reason the line gives
};

// Failures name the case, not the bytes of its parameter.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

void Link(const fs::path& target, const fs::path& link) {
    fs::create_symlink(target, link);
}

void PlantFile(const fs::path& path, unsigned mode) {
    WriteBytes(path, EncodeTable(kPlanted));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The planted table in a plain file at the score path, with `mode`.
std::function<bool(Arena&)> PlainFile(unsigned mode) {
    return [mode](Arena& a) {
        a.through = a.score;
        PlantFile(a.through, mode);
        return true;
    };
}

// The planted table in a file of another folder, with `mode`, and a relative link to it at the
// score path.
std::function<bool(Arena&)> LinkedFile(unsigned mode) {
    return [mode](Arena& a) {
        a.through = a.elsewhere / "scores.dat";
        PlantFile(a.through, mode);
        Link(fs::relative(a.through, a.score.parent_path()), a.score);
        return true;
    };
}

const std::vector<PathCase>& Cases() {
    static const std::vector<PathCase> cases = {
        {"RelativeLinkToAFileElsewhere", LinkedFile(0644), kPlanted, true, ""},
        {"ChainOfAbsoluteLinks",
         [](Arena& a) {
             a.through = a.elsewhere / "scores.dat";
             PlantFile(a.through, 0644);
             Link(a.elsewhere / "second-link", a.score);
             Link(a.through, a.elsewhere / "second-link");
             return true;
         },
         kPlanted, true, ""},
        {"LinkToAFileNotYetThere",
         [](Arena& a) {
             a.through = a.elsewhere / "scores.dat";
             Link(a.through, a.score);
             return true;
         },
         kDefaultTable, true, ""},
        {"LinkLoop",
         [](Arena& a) {
             Link(a.elsewhere / "back", a.score);
             Link(a.score, a.elsewhere / "back");
             return true;
         },
         kDefaultTable, false, std::strerror(ELOOP)},
        {"LinkToADevice",
         [](Arena& a) {
             a.through = "/dev/null";
             Link(a.through, a.score);
             return true;
         },
         kDefaultTable, false, "not a regular file"},
        {"Device",
         [](Arena& a) {
             // Only where device nodes may be made (as root, outside most containers).
             return ::mknod(a.score.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         kDefaultTable, false, "not a regular file"},
        {"FifoWithAWriter",
         [](Arena& a) {
             EXPECT_EQ(::mkfifo(a.score.c_str(), 0644), 0);
             // A writer holding a whole table in the pipe: reading it would take that table.
             a.fifoWriter = ::open(a.score.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
             const ScoreBytes bytes = EncodeTable(kPlanted);
             EXPECT_EQ(::write(a.fifoWriter, bytes.data(), bytes.size()), 40);
             return true;
         },
         kDefaultTable, false, "not a regular file"},
        {"FifoNobodyWritesTo",
         [](Arena& a) {
             EXPECT_EQ(::mkfifo(a.score.c_str(), 0644), 0);
             return true;
         },
         kDefaultTable, false, "not a regular file"},
        {"Folder",
         [](Arena& a) {
             fs::create_directory(a.score);
             WriteBytes(a.score / "inside", EncodeTable(kPlanted));
             return true;
         },
         kDefaultTable, false, "not a regular file"},
        {"ReadOnlyFile", PlainFile(0444), kPlanted, false, "read-only"},
        {"LinkToAReadOnlyFile", LinkedFile(0400), kPlanted, false, "read-only"},
        {"PrivateFileKeepsItsMode", PlainFile(0600), kPlanted, true, ""},
        {"GroupWritableFileKeepsItsMode", PlainFile(0660), kPlanted, true, ""},
        {"LinkedFileKeepsItsMode", LinkedFile(0640), kPlanted, true, ""},
    };
    return cases;
}

class ScorePathKindsTest : public ScoreFileFixture, public ::testing::WithParamInterface<PathCase> {
  protected:
    void TearDown() override {
        ::alarm(0);
        if (arena.fifoWriter >= 0) {
            ::close(arena.fifoWriter);
        }
        fs::permissions(arena.elsewhere, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(arena.elsewhere);
        ScoreFileFixture::TearDown();
    }

    Arena arena;
};

ScoreTable WithInserted(ScoreTable table, std::int32_t total) {
    for (std::size_t i = 0; i < 10; ++i) {
        if (table[i] < total) {
            table.insert(table.begin() + static_cast<std::ptrdiff_t>(i), total);
            break;
        }
    }
    return table;
}

TEST_P(ScorePathKindsTest, ReadSaveAndReport) {
    const PathCase& c = GetParam();
    arena.score = ScorePath();
    arena.elsewhere = dataRoot.string() + "-elsewhere";
    fs::remove_all(arena.elsewhere);
    fs::create_directories(arena.elsewhere);
    if (!c.plant(arena)) {
        GTEST_SKIP() << "cannot be planted here: " << std::strerror(errno);
    }
    const PathLook scoreBefore = LookAt(arena.score);
    const PathLook throughBefore = arena.through.empty() ? PathLook{} : LookAt(arena.through);
    const std::optional<ScoreBytes> throughBytes =
        arena.through.empty() ? std::nullopt : ReadBytes(arena.through);

    // Waiting on a FIFO would hang here for good; the alarm turns that into a failure.
    ::alarm(60);
    game->ReadScores();
    EXPECT_EQ(game->highScores, c.shown);

    game->totalScore = 1900;
    ::testing::internal::CaptureStderr();
    game->RecordTotal();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::alarm(0);
    const ScoreTable recorded = WithInserted(c.shown, 1900);
    EXPECT_EQ(game->highScores, recorded);

    // The score path itself is what it was: the same link, FIFO, device or folder.
    if (c.saved && scoreBefore.type == fs::file_type::regular) {
        EXPECT_EQ(fs::symlink_status(arena.score).type(), fs::file_type::regular);
    } else {
        EXPECT_EQ(LookAt(arena.score), scoreBefore);
    }
    if (c.saved) {
        EXPECT_EQ(said, "");
        EXPECT_EQ(ReadBytes(arena.through),
                  EncodeTable(ScoreTable(recorded.begin(), recorded.begin() + 10)));
        // A file that was there keeps its mode; a new one gets the usual mode for new files.
        if (throughBefore.type == fs::file_type::regular) {
            EXPECT_EQ(LookAt(arena.through).mode, throughBefore.mode);
        }
    } else {
        // One line, naming the file and why it was not saved.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.back(), '\n') << said;
        EXPECT_NE(said.find(arena.score.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        if (!arena.through.empty()) {
            EXPECT_EQ(LookAt(arena.through), throughBefore);
            EXPECT_EQ(ReadBytes(arena.through), throughBytes);
        }
    }
    if (arena.fifoWriter >= 0) {
        // The table waiting in the pipe was never taken.
        std::uint8_t pipe[64];
        EXPECT_EQ(::read(arena.fifoWriter, pipe, sizeof pipe), 40);
    }
    if (scoreBefore.type == fs::file_type::directory) {
        EXPECT_EQ(ReadBytes(arena.score / "inside"), EncodeTable(kPlanted));
    }
    // Nothing but what the case planted is left in either folder.
    for (const fs::path& folder : {dataRoot, arena.elsewhere}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "tattooscores.dat" || name == "scores.dat" ||
                        name == "second-link" || name == "back")
                << "left in " << folder << ": " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScorePathKindsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PathCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
