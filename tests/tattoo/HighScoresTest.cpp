/*
 * Runs the game's score reading, recording and saving against real files and compares both the
 * table in memory and the bytes left on disk. The table-driven cases place an optional file, read
 * it, then record one total; the later tests change the surroundings instead: a missing folder, a
 * failing read or rename, leftover temporary files. RecordTotal takes its total from totalScore
 * and starts from the file's present content, so several tests call it without ReadScores. In
 * memory an inserted total makes the table eleven entries long, while the file holds the first ten
 * as 40 bytes.
 */
#include "tests/tattoo/ScoreFileFixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = ScoreBytes;
using Table = ScoreTable;

Bytes Encode(const Table& table) {
    return EncodeTable(table);
}

const Table& kDefault = kDefaultTable;

using HighScoresTest = ScoreFileFixture;

// afterRecord and saved can differ in length: after an insertion the table in memory has eleven
// entries and the file still has ten.
struct ScoreCase {
    const char* what;
    std::optional<Bytes> file; // nullopt: no file
    std::int32_t total;
    Table afterRead;            // ReadScores
    Table afterRecord;          // RecordTotal, in memory
    std::optional<Bytes> saved; // the file afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScoreCase. Without it a failure prints the raw bytes of the struct.
void PrintTo(const ScoreCase& c, std::ostream* out) {
    *out << c.what;
}

// The fixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class ScoreTableTest : public HighScoresTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTableTest, ReadAndRecord) {
    const ScoreCase& c = GetParam();
    if (c.file) {
        WriteFile(*c.file);
    }
    game->ReadScores();
    EXPECT_EQ(game->highScores, c.afterRead);
    // Reading never writes.
    EXPECT_EQ(ReadFile().has_value(), c.file.has_value());

    game->totalScore = c.total;
    game->RecordTotal();
    EXPECT_EQ(game->highScores, c.afterRecord);
    // Compares the whole file, so a wrong length or a surviving tail fails as well as a wrong
    // entry.
    EXPECT_EQ(ReadFile(), c.saved);
    EXPECT_TRUE(NoTemporaryLeft());
}

// Ten entries fill 40 bytes and seven more bytes follow. The first four of those would decode, low
// byte first, to 2147483647, so an eleventh entry taken by mistake would stand out.
Bytes Longer() {
    Bytes bytes = Encode({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    return bytes;
}

// A total goes in front of the first entry smaller than it. 1900 lands before 1800 and pushes 200
// out of the file; 1800 passes its equal and lands before 1600; 150 finds nothing smaller than
// itself and is not inserted. The same rule puts 50 before the leading 5 even though 100 follows,
// because the search stops at the first smaller entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTableTest,
    ::testing::Values(ScoreCase{"no file: default table; the first game creates the file",
                                std::nullopt,
                                1900,
                                kDefault,
                                {2000, 1900, 1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200},
                                Encode({2000, 1900, 1800, 1600, 1400, 1200, 1000, 800, 600, 400})},
                      ScoreCase{"a total equal to an entry goes below it",
                                Encode(kDefault),
                                1800,
                                kDefault,
                                {2000, 1800, 1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200},
                                Encode({2000, 1800, 1800, 1600, 1400, 1200, 1000, 800, 600, 400})},
                      ScoreCase{"150 against the default table: nothing inserted, still written",
                                std::nullopt, 150, kDefault, kDefault, Encode(kDefault)},
                      ScoreCase{"zeros: 0 is not inserted", Bytes(40, 0), 0, Table(10, 0),
                                Table(10, 0), Bytes(40, 0)},
                      ScoreCase{"a short file reads zeros for the missing bytes",
                                Bytes{10, 0, 0, 0, 7, 0},
                                5,
                                {10, 7, 0, 0, 0, 0, 0, 0, 0, 0},
                                {10, 7, 5, 0, 0, 0, 0, 0, 0, 0, 0},
                                Encode({10, 7, 5, 0, 0, 0, 0, 0, 0, 0})},
                      ScoreCase{"bytes after the 40th are ignored and dropped",
                                Longer(),
                                4,
                                {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                {9, 8, 7, 6, 5, 4, 4, 3, 2, 1, 0},
                                Encode({9, 8, 7, 6, 5, 4, 4, 3, 2, 1})},
                      ScoreCase{"high bytes read unsigned into signed entries",
                                Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF,
                                      0xFF, 0x7F, 0x80},
                                -2,
                                {-1, INT32_MIN, INT32_MAX, 128, 0, 0, 0, 0, 0, 0},
                                {-1, -2, INT32_MIN, INT32_MAX, 128, 0, 0, 0, 0, 0, 0},
                                Encode({-1, -2, INT32_MIN, INT32_MAX, 128, 0, 0, 0, 0, 0})},
                      ScoreCase{"entries out of order are taken on trust",
                                Encode({5, 100, 3, 2, 1, 0, 0, 0, 0, 0}),
                                50,
                                {5, 100, 3, 2, 1, 0, 0, 0, 0, 0},
                                {50, 5, 100, 3, 2, 1, 0, 0, 0, 0, 0},
                                Encode({50, 5, 100, 3, 2, 1, 0, 0, 0, 0})}),
    [](const ::testing::TestParamInfo<ScoreCase>& param) {
        // Parameter names may hold only letters, digits and underscores, which the descriptions do
        // not keep to, so the index names the case and PrintTo supplies the text.
        return "case" + std::to_string(param.index);
    });

TEST_F(HighScoresTest, EveryReadTakesTheFileAsItIsNow) {
    game->ReadScores();
    EXPECT_EQ(game->highScores, kDefault);
    // Ascending on purpose: a read that sorted the entries, or kept the default table, would fail.
    WriteFile(Encode({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    game->ReadScores();
    EXPECT_EQ(game->highScores, (Table{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // With the file gone the default must come back, not the table from the previous read.
    std::filesystem::remove(ScorePath());
    game->ReadScores();
    EXPECT_EQ(game->highScores, kDefault);
}

TEST_F(HighScoresTest, NoDataFolderReadsTheDefaultAndSavesNothing) {
    // The machine may already have a file there, so the later check compares before with after and
    // does not demand that it is absent.
    const bool atRootBefore = std::filesystem::exists("/tattooscores.dat");
    system->SetDataRoot("");
    game->ReadScores();
    EXPECT_EQ(game->highScores, kDefault);
    game->totalScore = 5000;
    game->RecordTotal();
    EXPECT_EQ(game->highScores.front(), 5000);
    EXPECT_EQ(std::filesystem::exists("/tattooscores.dat"), atRootBefore);
    // Nothing may land in the fixture's own folder either, which this test has not written to.
    EXPECT_TRUE(std::filesystem::is_empty(dataRoot));
}

TEST_F(HighScoresTest, UnwritableFolderSavesNothingAndKeepsTheTableInMemory) {
    // A folder that is not there, and a "folder" that is a file: neither can take the file
    // (whoever runs the tests, even root).
    std::ofstream(dataRoot / "plain-file") << "x";
    // Both rounds expect a single 1900: RecordTotal reads afresh, finds no file and begins from
    // the default, so the second round does not stack on the first.
    for (const char* folder : {"missing-folder", "plain-file"}) {
        system->SetDataRoot((dataRoot / folder).string());
        game->totalScore = 1900;
        game->RecordTotal();
        EXPECT_EQ(game->highScores,
                  (Table{2000, 1900, 1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200}))
            << folder;
        // Saving must not trim the table in memory to the ten entries a file holds, even when the
        // save fails.
        game->WriteScores();
        EXPECT_EQ(game->highScores.size(), 11u);
    }
    // A failed save does not create the folder, and the one-byte file standing in a folder's place
    // keeps its length.
    EXPECT_FALSE(std::filesystem::exists(dataRoot / "missing-folder"));
    EXPECT_EQ(std::filesystem::file_size(dataRoot / "plain-file"), 1u);
}

TEST_F(HighScoresTest, UnreadableFileShowsTheDefaultButIsNeverOverwritten) {
    const Bytes kept = Encode({9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 500});
    WriteFile(kept);
    port::SetScoreFileFault(port::ScoreFileFault::ReadError);
    game->ReadScores();
    EXPECT_EQ(game->highScores, kDefault);
    game->totalScore = 1900;
    game->RecordTotal();
    EXPECT_EQ(game->highScores,
              (Table{2000, 1900, 1800, 1600, 1400, 1200, 1000, 800, 600, 400, 200}));
    // The table in memory now derives from the default. Saving it would replace the real scores
    // with made-up ones, so a failed read has to suppress the write.
    EXPECT_EQ(ReadFile(), kept);
    EXPECT_TRUE(NoTemporaryLeft());

    // Readable again: the real table is back and the next game is recorded into it.
    port::SetScoreFileFault(port::ScoreFileFault::None);
    // totalScore is still 1900 and ReadScores is not called, so this also shows that RecordTotal
    // reads the file itself. 1900 goes between 2000 and 1000, and 500 drops off the end.
    game->RecordTotal();
    EXPECT_EQ(ReadFile(), Encode({9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1900, 1000}));
}

TEST_F(HighScoresTest, WriteInterruptedBeforeTheRenameLeavesThePreviousFileWhole) {
    const Bytes previous = Encode({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    WriteFile(previous);
    port::SetScoreFileFault(port::ScoreFileFault::FailBeforeRename);
    game->totalScore = 1900;
    game->RecordTotal();
    // The interrupted save does not undo the insertion: 1900 tops the table read from the file,
    // whose best entry was 10.
    EXPECT_EQ(game->highScores.front(), 1900);
    EXPECT_EQ(ReadFile(), previous);
    EXPECT_TRUE(NoTemporaryLeft());

    // With no file yet, an interrupted first write leaves none behind.
    std::filesystem::remove(ScorePath());
    // The fault is still set, so this save is cut short as well.
    game->RecordTotal();
    EXPECT_FALSE(ReadFile().has_value());
}

TEST_F(HighScoresTest, TemporaryLeftByACrashDoesNotBlockTheNextWrite) {
    // An earlier version's one temporary name, and a copy of this one killed mid-save.
    std::ofstream(dataRoot / "tattooscores.dat.tmp") << "half a table from a crash, and more";
    // The number after "tmp-" is where a save puts its process id, so this name belongs to some
    // other process and the clean-up has to cover those too.
    std::ofstream(dataRoot / "tattooscores.dat.tmp-2147483647-0") << "half a table";
    game->totalScore = 1900;
    game->RecordTotal();
    EXPECT_EQ(ReadFile(), Encode({2000, 1900, 1800, 1600, 1400, 1200, 1000, 800, 600, 400}));
    EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(HighScoresTest, NothingPlantedAtATemporaryNameIsWrittenThrough) {
    // Links and a second name of a file, where a save would put its temporary file.
    const std::filesystem::path victim = dataRoot.string() + "-victim";
    const Bytes victimBytes = {'k', 'e', 'e', 'p'};
    WriteBytes(victim, victimBytes);
    // Builds the names this very process would use for its temporary files; the numbers 0 to 3
    // added below occupy the first few of them.
    const std::string mine = "tattooscores.dat.tmp-" + std::to_string(::getpid()) + "-";
    std::filesystem::create_symlink(victim, dataRoot / "tattooscores.dat.tmp");
    std::filesystem::create_symlink(victim, dataRoot / (mine + "0"));
    // A dangling link: opening it for creation in the ordinary way would create its target, which
    // is checked for below.
    std::filesystem::create_symlink(dataRoot / "no-such-file", dataRoot / (mine + "1"));
    // A hard link is a regular file, so a test for links alone would not catch it. Truncating it
    // would empty the victim, whereas removing the name leaves the victim's bytes alone.
    std::filesystem::create_hard_link(victim, dataRoot / (mine + "2"));
    std::filesystem::create_directory(dataRoot / (mine + "3"));

    game->totalScore = 1900;
    game->RecordTotal();
    EXPECT_EQ(ReadFile(), Encode({2000, 1900, 1800, 1600, 1400, 1200, 1000, 800, 600, 400}));
    EXPECT_EQ(ReadBytes(victim), victimBytes);
    EXPECT_FALSE(std::filesystem::exists(dataRoot / "no-such-file"));
    // Under the lock nothing else saves, so what lies at those names is left over: it goes,
    // except a folder, which is never taken for one.
    EXPECT_EQ(Temporaries(dataRoot), std::vector<std::string>{mine + "3"});
    EXPECT_TRUE(std::filesystem::is_empty(dataRoot / (mine + "3")));
    // The victim lies beside the data folder, not inside it, so the test removes it itself.
    std::filesystem::remove(victim);
}

} // namespace
