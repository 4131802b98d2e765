// The back end hears of the score file once it is whole on disk, and only then: the browser
// copies the file into lasting storage at that moment, so a notice for a save that did not
// happen would store nothing new, and a missing one would lose the table on the next visit.
#include "tests/support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

class ScoreSavedNoticeTest : public GameFixture {
  protected:
    // As the game names it: the data folder and "/tattooscores.dat", on Windows too.
    std::string ScorePath() const { return dataRoot.string() + "/tattooscores.dat"; }
};

TEST_F(ScoreSavedNoticeTest, EachRecordedGameIsReportedOnceAfterTheFileIsWritten) {
    game->ReadScores();
    EXPECT_EQ(system->SavedFiles(), Paths{}) << "reading saves nothing";
    game->totalScore = 1900;
    game->RecordTotal();
    ASSERT_EQ(system->SavedFiles(), Paths{ScorePath()});
    EXPECT_EQ(std::filesystem::file_size(ScorePath()), 40u);
    game->totalScore = 0; // nothing inserted, but the file is written again
    game->RecordTotal();
    EXPECT_EQ(system->SavedFiles(), (Paths{ScorePath(), ScorePath()}));
}

TEST_F(ScoreSavedNoticeTest, NoNoticeWhenNothingWasSaved) {
    struct Case {
        const char* what;
        std::string root;
    };
    // A folder that is not there, a "folder" that is a plain file, no data folder at all, and a
    // score "file" that exists but cannot be read (a folder): none of them gets a new table.
    std::ofstream(dataRoot / "plain-file") << "x";
    std::filesystem::create_directories(dataRoot / "unreadable" / "tattooscores.dat");
    const Case cases[] = {
        {"missing folder", (dataRoot / "missing-folder").string()},
        {"plain file", (dataRoot / "plain-file").string()},
        {"no data folder", ""},
        {"unreadable score file", (dataRoot / "unreadable").string()},
    };
    for (const Case& c : cases) {
        system->SetDataRoot(c.root);
        game->totalScore = 1900;
        game->RecordTotal();
        EXPECT_EQ(system->SavedFiles(), Paths{}) << c.what;
    }
}

} // namespace
