/*
 * Checks how button presses move the game between its states and through the question dialog.
 * Presses go straight to OnButtonClicked by name, with no hit test, so a test can also send an
 * answer that is hidden or not yet in place. TickBy then advances the dialog, whose phase runs
 * from 0 (closed) through 1 (opening) and 2 (open) to 3 (closing) and back to 0, and slides the
 * buttons. The outcome is read from the game's fields, the list of shown buttons and the recorded
 * sound calls.
 */
#include "tests/game/FlowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = port::SoundEvent::Kind;

const char* const kFinishedText = "Is the tattoo\nfinished?";
const char* const kAbortText = "Are you sure\nyou want to\nabort game?";

class DialogTest : public FlowFixture {
  protected:
    // In the level with its three buttons showing, as a level start leaves it.
    void InLevel() {
        // The fields are set directly instead of starting a level, so level, scores and ink keep
        // the values a test gives them.
        game->state = StateTattooing;
        game->inkButton->hidden = false;
        game->tattooReadyButton->hidden = false;
        game->abortGameButton->hidden = false;
    }

    // Opened, and its answer buttons slid into place.
    void OpenFully(const std::string& button) {
        game->OnButtonClicked(button);
        // The first half second opens the dialog, which is when the answers are told to appear;
        // the second gives them time to slide in.
        TickBy(0.5);
        ASSERT_EQ(game->dialogPhase, 2);
        TickBy(0.5);
    }

    // Not the opposite of AnswersHidden: hidden is where a button is heading and changes at once,
    // while IsLive lasts until it has slid out. Both helpers can be true together, and each needs
    // both buttons to agree.
    bool AnswersLive() const { return game->okButton->IsLive() && game->noButton->IsLive(); }
    bool AnswersHidden() const { return game->okButton->hidden && game->noButton->hidden; }
};

TEST_F(DialogTest, OpensOverHalfASecondAndOnlyThenShowsTheAnswers) {
    InLevel();
    game->OnButtonClicked("tattooReady");
    EXPECT_EQ(game->dialogPhase, 1);
    EXPECT_EQ(game->dialogId, "tattooFinished");
    EXPECT_EQ(game->dialogText, kFinishedText);
    TickBy(0.25);
    EXPECT_EQ(game->dialogPhase, 1);
    // Openness grows by 2 per second, so 0.25 s gives 0.5.
    EXPECT_DOUBLE_EQ(game->dialogOpenness, 0.5);
    EXPECT_FALSE(game->okButton->IsLive());
    EXPECT_FALSE(game->noButton->IsLive());
    TickBy(0.25);
    EXPECT_EQ(game->dialogPhase, 2);
    EXPECT_EQ(game->dialogOpenness, 1.0);
    EXPECT_TRUE(AnswersLive());
    EXPECT_EQ(game->state, StateTattooing);
}

TEST_F(DialogTest, OpeningClampsAtFullyOpen) {
    game->OnButtonClicked("abortGame");
    // Unclamped, 0.8 s would give an openness of 1.6.
    TickBy(0.8);
    EXPECT_EQ(game->dialogPhase, 2);
    EXPECT_EQ(game->dialogOpenness, 1.0);
    EXPECT_EQ(game->dialogText, kAbortText);
}

struct NoCase {
    const char* button;
    const char* id;
};

class NoAnswerTest : public DialogTest, public ::testing::WithParamInterface<NoCase> {};

TEST_P(NoAnswerTest, NoOnlyClosesTheDialog) {
    InLevel();
    game->level = 4;
    game->totalScore = 1234;
    game->inkLevel = 3.5;
    OpenFully(GetParam().button);
    // Taken with the dialog open, so it still lists the two answers; the later comparison shows
    // that the press is what removed them.
    const std::string shownBefore = ShownButtons();
    game->OnButtonClicked("no");
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_TRUE(AnswersHidden());
    // Closing keeps the id, so the id alone does not say that a question is pending; the phase has
    // to be checked with it.
    EXPECT_EQ(game->dialogId, GetParam().id);
    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_EQ(game->level, 4);
    EXPECT_EQ(game->totalScore, 1234);
    EXPECT_EQ(game->inkLevel, 3.5);
    EXPECT_EQ(ShownButtons(), "ink tattooReady abortGame");
    EXPECT_NE(shownBefore, ShownButtons());
    TickBy(0.25);
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_DOUBLE_EQ(game->dialogOpenness, 0.5);
    TickBy(0.25);
    EXPECT_EQ(game->dialogPhase, 0);
    EXPECT_EQ(game->dialogOpenness, 0.0);
    EXPECT_EQ(game->state, StateTattooing);
}

INSTANTIATE_TEST_SUITE_P(Questions, NoAnswerTest,
                         ::testing::Values(NoCase{"tattooReady", "tattooFinished"},
                                           NoCase{"abortGame", "abortGame"}),
                         [](const ::testing::TestParamInfo<NoCase>& param) {
                             return std::string(param.param.id);
                         });

TEST_F(DialogTest, OkOnAbortReturnsToTheMenuWithoutRecording) {
    game->OnButtonClicked("mmStartGame");
    ASSERT_EQ(game->state, StateTattooing);
    // A score worth losing: aborting must reset it to 0 without offering it to the high scores.
    game->totalScore = 700;
    OpenFully("abortGame");
    game->OnButtonClicked("ok");
    EXPECT_EQ(game->state, StateMenu);
    EXPECT_EQ(game->totalScore, 0);
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_EQ(ShownButtons(), "mmStartGame mmHighScore mmCredits mmExitGame");
    // Nothing reached the score file.
    EXPECT_FALSE(std::filesystem::exists(dataRoot / "tattooscores.dat"));
}

TEST_F(DialogTest, OkOnFinishedScoresTheLevelAndClosesOverTheResult) {
    game->OnButtonClicked("mmStartGame");
    ASSERT_EQ(game->state, StateTattooing);
    OpenFully("tattooReady");
    game->OnButtonClicked("ok");
    EXPECT_EQ(game->state, StateLevelResult);
    EXPECT_EQ(game->resultTimer, 5.0);
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_TRUE(AnswersHidden());
    EXPECT_EQ(ShownButtons(), "");
    // Starting the game set the total to 0, so after one level it must equal that level's score;
    // adding it twice would show here unless the score is 0.
    EXPECT_EQ(game->totalScore, game->levelScore);
}

TEST_F(DialogTest, ASecondPressClosesAndAThirdReopens) {
    InLevel();
    OpenFully("tattooReady");
    // The button that opened the dialog also closes it, and this counts as no answer: the level is
    // not finished.
    game->OnButtonClicked("tattooReady");
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_TRUE(AnswersHidden());
    // Still sliding out, so still live; once out they cannot be hit.
    EXPECT_TRUE(AnswersLive());
    TickBy(0.5);
    EXPECT_EQ(game->dialogPhase, 0);
    EXPECT_FALSE(game->okButton->IsLive());
    EXPECT_FALSE(game->noButton->IsLive());
    game->OnButtonClicked("tattooReady");
    EXPECT_EQ(game->dialogPhase, 1);
    EXPECT_EQ(game->dialogId, "tattooFinished");
}

TEST_F(DialogTest, AbortOverAnOpenFinishedDialogOnlyClosesIt) {
    InLevel();
    OpenFully("tattooReady");
    // A press on either question button while the dialog is open closes it, whichever question it
    // shows. The id and text still switch to the pressed button's question, so they change while
    // the dialog slides shut.
    game->OnButtonClicked("abortGame");
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_EQ(game->dialogId, "abortGame");
    EXPECT_EQ(game->dialogText, kAbortText);
    EXPECT_TRUE(AnswersHidden());
    EXPECT_EQ(game->state, StateTattooing);
    TickBy(0.5);
    EXPECT_EQ(game->dialogPhase, 0);
    EXPECT_EQ(game->dialogId, "abortGame");
}

TEST_F(DialogTest, APressWhileClosingKeepsItClosing) {
    InLevel();
    OpenFully("abortGame");
    game->OnButtonClicked("no");
    // Openness is down to about 0.8 here. The press replaces the question but does not turn the
    // movement round.
    TickBy(0.1);
    game->OnButtonClicked("tattooReady");
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_EQ(game->dialogId, "tattooFinished");
}

TEST_F(DialogTest, MenuButtonsLeadToTheirStates) {
    game->EnterMenu();
    game->OnButtonClicked("mmCredits");
    EXPECT_EQ(game->state, StateCredits);
    EXPECT_EQ(game->creditsTimer, 0.0);
    game->EnterMenu();
    game->OnButtonClicked("mmHighScore");
    EXPECT_EQ(game->state, StateHighScores);
    EXPECT_EQ(game->highScoresTimer, 5.0);
}

TEST_F(DialogTest, StartResetsTheGameAndBeginsTheFirstLevel) {
    game->EnterMenu();
    game->level = 7;
    game->totalScore = 4000;
    game->OnButtonClicked("mmStartGame");
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(game->totalScore, 0);
    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_EQ(ShownButtons(), "ink tattooReady abortGame");
}

TEST_F(DialogTest, ExitStartsTheFadeAndHidesEverything) {
    game->EnterMenu();
    game->OnButtonClicked("mmExitGame");
    EXPECT_TRUE(game->exiting);
    EXPECT_EQ(ShownButtons(), "");
    EXPECT_EQ(game->state, StateMenu);
    // The game keeps running at this point; the press only sets the exiting flag.
    EXPECT_TRUE(game->running);
}

TEST_F(DialogTest, UnknownNamesChangeNothing) {
    InLevel();
    game->inkLevel = 2.0;
    // Names match whole and by case: neither "INK" nor the shortened "mmStart" may act as the
    // button it resembles.
    game->OnButtonClicked("INK");
    game->OnButtonClicked("mmStart");
    game->OnButtonClicked("");
    EXPECT_EQ(game->inkLevel, 2.0);
    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_EQ(game->dialogPhase, 0);
}

// ---- Answers count only while the dialog is open ----

TEST_F(DialogTest, ASlidingOkAfterNoDoesNotCarryOutTheRefusal) {
    InLevel();
    OpenFully("abortGame");
    game->OnButtonClicked("no");
    TickBy(0.1);
    // The refused question is still in dialogId and its ok button can still be hit. Only the
    // closing phase keeps this press from aborting the game after the player said no.
    ASSERT_TRUE(game->okButton->IsLive());
    sounds.clear();
    game->OnButtonClicked("ok");
    // It still clicks, and nothing else sounds: no menu music.
    EXPECT_EQ(Calls(game->clickSound, Kind::PlaySound).size(), 1u);
    EXPECT_TRUE(Calls(game->musicSound, Kind::PlaySound).empty());
    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_EQ(game->dialogPhase, 3);
    EXPECT_EQ(ShownButtons(), "ink tattooReady abortGame");
}

TEST_F(DialogTest, AnswersDoNothingWhileOpening) {
    InLevel();
    game->OnButtonClicked("abortGame");
    // The answers are not showing yet, but a press sent by name still arrives; in phase 1 it must
    // neither answer nor close.
    game->OnButtonClicked("ok");
    game->OnButtonClicked("no");
    EXPECT_EQ(game->state, StateTattooing);
    EXPECT_EQ(game->dialogPhase, 1);
    EXPECT_TRUE(AnswersHidden());
}

TEST_F(DialogTest, AQuickSecondOkDoesNotFinishTheLevelTwice) {
    game->OnButtonClicked("mmStartGame");
    OpenFully("tattooReady");
    game->OnButtonClicked("ok");
    ASSERT_EQ(game->state, StateLevelResult);
    const std::int32_t total = game->totalScore;
    const std::int32_t level = game->level;
    // Moved off its starting value of 5.0, so that finishing the level again would show as a reset
    // timer even if the score added were 0.
    game->resultTimer = 4.2;
    game->OnButtonClicked("ok");
    EXPECT_EQ(game->totalScore, total);
    EXPECT_EQ(game->level, level);
    EXPECT_EQ(game->resultTimer, 4.2);
    EXPECT_EQ(game->state, StateLevelResult);
}

TEST_F(DialogTest, OtherButtonsStillActWhileSlidingOut) {
    game->EnterMenu();
    TickBy(0.5);
    // Unlike the dialog's answers, a menu button is not tied to a phase, so it acts for as long as
    // it can be hit.
    game->HideAllButtons();
    TickBy(0.1);
    ASSERT_TRUE(game->creditsButton->IsLive());
    game->OnButtonClicked("mmCredits");
    EXPECT_EQ(game->state, StateCredits);
}

struct ClickCase {
    const char* name;
    const char* openFirst; // a dialog to open fully before the click, or nullptr
};

class ClickSoundTest : public DialogTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickSoundTest, EveryClickPlaysTheClickFirst) {
    const ClickCase& c = GetParam();
    InLevel();
    if (c.openFirst != nullptr) {
        OpenFully(c.openFirst);
    }
    // Drops the click made by opening the dialog, so the count of one below belongs to this press
    // alone.
    sounds.clear();
    game->OnButtonClicked(c.name);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0].kind, Kind::PlaySound);
    EXPECT_EQ(sounds[0].sample, game->clickSound.sample);
    EXPECT_EQ(Calls(game->clickSound, Kind::PlaySound).size(), 1u);
    const auto loops = Calls(game->clickSound, Kind::SetLoopMode);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].value, static_cast<int>(port::FSOUND_LOOP_OFF));
    // Full level, 1.0 * 255.
    EXPECT_EQ(Volumes(game->clickSound), std::vector<int>{255});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ClickSoundTest,
    ::testing::Values(ClickCase{"ink", nullptr}, ClickCase{"tattooReady", nullptr},
                      ClickCase{"abortGame", nullptr}, ClickCase{"mmStartGame", nullptr},
                      ClickCase{"mmHighScore", nullptr}, ClickCase{"mmCredits", nullptr},
                      ClickCase{"mmExitGame", nullptr}, ClickCase{"ok", "abortGame"},
                      ClickCase{"no", "abortGame"}, ClickCase{"ok", nullptr},
                      ClickCase{"unknown", nullptr}),
    [](const ::testing::TestParamInfo<ClickCase>& param) {
        // The suffix keeps the two "ok" cases apart, since test names within a suite must be
        // unique.
        return std::string(param.param.name) + (param.param.openFirst ? "InDialog" : "");
    });

TEST_F(DialogTest, TwoQuickClicksOverlap) {
    game->OnButtonClicked("ink");
    game->OnButtonClicked("ink");
    const auto plays = Calls(game->clickSound, Kind::PlaySound);
    ASSERT_EQ(plays.size(), 2u);
    // Different handles and no stop call mean that the second click gets its own channel and
    // leaves the first to play out.
    EXPECT_NE(plays[0].handle, plays[1].handle);
    EXPECT_TRUE(Calls(game->clickSound, Kind::StopSound).empty());
}

} // namespace
