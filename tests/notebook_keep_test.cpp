/*
 * Checks that a notebook of trials survives from one run of the app to the next, and that a save
 * or load that goes wrong costs the learner as little as possible. Most tests drive the app as a
 * separate process through a script on its standard input, then judge it by its standard output,
 * its standard error and the files in a temporary folder. The runs of a test share that folder, so
 * what one run leaves there is what the next one starts from. The last tests work inside the test
 * process instead, on the kept text itself and on a store in memory that can be told to fail.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/kept_notebook.h"
#include "app/notebook_keeper.h"
#include "app/state_file.h"
#include "command_line.h"
#include "harness.h"
#include "save_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Into the syringe's free mode, `count` trials, then `tail`.
std::string trialsScript(int count, const std::string& tail = "") {
  // The trials alternate so that neighbours differ: for even k the slider goes from 1 to 3.5, for
  // odd k from 2 to 2.5. Each trial starts with a reset, so the script can be repeated any number
  // of times.
  std::string script = "frames 3\ntap \"Skip Lesson\"\nframes 2\n";
  for (int k = 0; k < count; ++k)
    script += "tap \"Reset Button\"\nframes 2\nslide \"Slider\" " + std::to_string(1 + k % 2) +
              "\nframes 1\ntap \"Set Initial\"\nframes 2\nslide \"Slider\" " +
              std::to_string(3.5 - k % 2) + "\nframes 1\ntap \"Get Final\"\nframes 1\n";
  return script + tail;
}

// The text command has to come last: it prints the message only after the panel has had 30 frames
// to open.
const char* const openPanel = "tap \"Notebook Button\"\nframes 30\ntext \"Notebook Message\"\n";

// The single quotes keep a scene name with a space, such as "Main Menu", one argument. The closing
// dash makes the app take its script from the input that the test hands over.
std::string keeping(const fs::path& folder, const std::string& scene = "Syringe Selected") {
  return "--headless --scene '" + scene + "' --state-dir '" + folder.string() + "' --script -";
}

// A script may ask for the state more than once; the last answer wins. The result is a null value
// if the run printed no state.
json lastState(const Outcome& run) {
  json state;
  for (const json& line : lines(run.out))
    if (line.contains("state")) state = line["state"];
  return state;
}

// Empty both when the panel showed no message and when the script never asked for it, so a script
// must include openPanel for this to mean anything.
std::string panelMessage(const Outcome& run) {
  std::string message;
  for (const json& line : lines(run.out))
    if (line.contains("text") && line["text"]["name"] == "Notebook Message")
      message = line["text"]["value"];
  return message;
}

// Files whose names start so, in the folder.
std::vector<fs::path> named(const fs::path& folder, const std::string& start) {
  // Looks only at the folder itself, not below it, and the order of the names found is
  // unspecified; callers must not rely on it.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(start)) found.push_back(entry.path());
  return found;
}

// A notebook of `count` syringe trials, trial k being {k, 1, k, 1}.
std::string keptTrials(int count, std::size_t dropped = 0) {
  // Since p1 and p2 grow with k, the text is fully determined by the two arguments. The kill test
  // relies on this: it counts the trials it reads back and rebuilds the exact text they must have
  // come from.
  json trials = json::array();
  for (int k = 1; k <= count; ++k) trials.push_back({{"p1", k}, {"v1", 1}, {"p2", k}, {"v2", 1}});
  return json{{"version", 1},
              {"notebook", {{"Syringe Selected", {{"dropped", dropped}, {"trials", trials}}}}}}
      .dump();
}

}  // namespace

// What one run made, the next run shows, in every lesson it was made in; Clear empties the kept
// notebook too.
TEST_F(SaveFolder, TheNotebookOutlivesTheRunAndClearEmptiesTheKeptOneToo) {
  // One run makes trials in two lessons, two for the syringe and one for the balloon, so that the
  // file has to hold both side by side.
  Outcome first = gaslaws(keeping(folder_), trialsScript(2,
                                                         "load \"Air Balloon Selected\"\nframes 3\n"
                                                         "tap \"Skip Lesson\"\nframes 2\n"
                                                         "slide \"Thermo Slider\" 1\nframes 1\n"
                                                         "tap \"Set Initial\"\nframes 2\n"
                                                         "slide \"Thermo Slider\" 4\nframes 1\n"
                                                         "tap \"Get Final\"\nframes 1\nstate\n"));
  ASSERT_EQ(first.status, 0) << first.err;
  json made = lastState(first)["notebook"];
  ASSERT_EQ(made["Syringe Selected"].size(), 2u);
  ASSERT_EQ(made["Air Balloon Selected"].size(), 1u);
  EXPECT_EQ(first.err, "");

  // Started from the main menu, so the trials must come from the kept file and not from playing a
  // lesson.
  Outcome second = gaslaws(keeping(folder_, "Main Menu"), "state\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(lastState(second)["notebook"], made);

  // Clearing takes a second tap to confirm, and it is done in the syringe's scene.
  Outcome third = gaslaws(keeping(folder_),
                          std::string("frames 3\n") + openPanel +
                              "tap \"Clear Notebook\"\nframes 2\ntap \"Clear Yes\"\nframes 2\n");
  ASSERT_EQ(third.status, 0) << third.err;
  Outcome fourth = gaslaws(keeping(folder_), "state\n");
  // A cleared lesson stays in the state as an empty list, and the balloon's trial must survive the
  // clearing of the syringe's.
  made["Syringe Selected"] = json::array();
  EXPECT_EQ(lastState(fourth)["notebook"], made);
  EXPECT_EQ(files(), std::set<std::string>{stateFileName}) << "nothing else is left behind";
}

// A headless run without --state-dir is a test's: it keeps nothing in the learner's folders.
TEST_F(SaveFolder, AHeadlessRunWithoutAStateFolderKeepsNothing) {
  // The first environment names the state folder outright; the second removes that variable so
  // that the fallback below HOME is tried as well.
  for (const std::string& environment :
       {"env XDG_STATE_HOME='" + folder_.string() + "' ",
        "env -u XDG_STATE_HOME HOME='" + folder_.string() + "' "}) {
    Outcome run =
        gaslaws("--headless --scene 'Syringe Selected' --script -", trialsScript(1), environment);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(files().empty()) << environment;
  }
}

// The window keeps the notebook in the learner's state folder: $XDG_STATE_HOME/gaslaws, else
// ~/.local/state/gaslaws. Seen by what it does at start with a damaged notebook there.
TEST_F(SaveFolder, TheWindowKeepsTheNotebookInTheLearnersStateFolder) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "no Xvfb to open a window on";
  struct Case {
    std::string environment;
    fs::path file;
  };
  for (const Case& c :
       {Case{"XDG_STATE_HOME='" + (folder_ / "state").string() + "'", folder_ / "state/gaslaws"},
        Case{"-u XDG_STATE_HOME HOME='" + folder_.string() + "'",
             folder_ / ".local/state/gaslaws"}}) {
    // The damaged file has to be in place before the app starts, because its being set aside is
    // the evidence that the app looked in this very folder.
    fs::create_directories(c.file);
    std::ofstream(c.file / stateFileName) << "{";
    // The case's environment follows "env", which is why it may begin with -u to remove a
    // variable. The app leaves after its first frame, so no script is needed.
    Outcome run = gaslaws("", "",
                          "xvfb-run -a env " + c.environment +
                              " GASLAWS_EXIT_AFTER_FIRST_FRAME=1 SDL_RENDER_DRIVER=software "
                              "SDL_AUDIODRIVER=dummy ");
    // Xvfb can be installed without its wrapper script, so its presence alone does not show that
    // the command can run.
    if (run.err.find("xvfb-run: not found") != std::string::npos) GTEST_SKIP() << "no xvfb-run";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("gaslaws: The kept notebook is damaged (it is not JSON), so it was set "
                           "aside as " +
                           (c.file / "notebook.json.damaged-").string()),
              std::string::npos)
        << run.err;
    EXPECT_EQ(named(c.file, "notebook.json.damaged-").size(), 1u) << c.environment;
  }
}

// A kept notebook that cannot be read is set aside under a name of its own, whole, and said in
// one sentence on standard error and in the panel; the notebook starts empty and is kept anew.
TEST_F(SaveFolder, ADamagedOrNewerNotebookIsSetAsideAndNamed) {
  std::string whole = keptTrials(3);
  // One trial more than the 100 a lesson may keep, so the limit is tested right at its edge.
  json tooMany = json::parse(keptTrials(101));
  json beyondAFloat = json::parse(keptTrials(1));
  // 1e39 is an ordinary double and valid JSON, but the largest float is about 3.4e38, so it stops
  // being finite once narrowed.
  beyondAFloat["notebook"]["Syringe Selected"]["trials"][0]["v2"] = 1e39;
  json unknown = json::parse(keptTrials(1));
  unknown["notebook"]["Kettle Selected"] = unknown["notebook"]["Syringe Selected"];
  json missing = json::parse(keptTrials(2));
  // Index 1 is the second trial; the message counts from 1 and so names trial 2.
  missing["notebook"]["Syringe Selected"]["trials"][1].erase("p2");
  // The text put in the file, the start of the sentence expected for it, and the word that goes
  // into the name it is set aside under.
  struct Case {
    std::string text;
    std::string sentence;  // up to the name it was set aside as
    const char* kind;
  };
  const Case cases[] = {
      {"", "The kept notebook is damaged (it is empty)", "damaged"},
      {"Trial,P1\r\n", "The kept notebook is damaged (it is not JSON)", "damaged"},
      {whole.substr(0, whole.size() / 2), "The kept notebook is damaged (it is not JSON)",
       "damaged"},
      {"[1, 2]", "The kept notebook is damaged (it gives no format version)", "damaged"},
      {R"({"version": 1, "notebook": {}, "settings": true})",
       "The kept notebook is damaged (its settings are no object)", "damaged"},
      {R"({"version": 1, "notebook": {}, "settings": {"classroom": "yes"}})",
       "The kept notebook is damaged (its classroom setting is neither true nor false)", "damaged"},
      {R"({"version": 2, "notebook": {}, "settings": {}})",
       "The kept notebook comes from a newer version of the app (it is of format 2, and this app "
       "reads format 1)",
       "newer"},
      {tooMany.dump(),
       "The kept notebook is damaged (it holds 101 trials of Syringe Selected, more than 100)",
       "damaged"},
      {beyondAFloat.dump(),
       "The kept notebook is damaged (trial 1 of Syringe Selected has a v2 that is not a finite "
       "number)",
       "damaged"},
      {missing.dump(),
       "The kept notebook is damaged (trial 2 of Syringe Selected is not the four numbers p1, v1, "
       "p2 and v2)",
       "damaged"},
      {unknown.dump(),
       "The kept notebook is damaged (it names no lesson of the app: \"Kettle Selected\")",
       "damaged"},
      {std::string(600, '[') + std::string(600, ']'),
       "The kept notebook is damaged (its lists and objects nest more than 16 levels deep)",
       "damaged"},
  };
  // The folder is not emptied between cases, so files set aside pile up. setAside remembers the
  // names already seen.
  fs::path file = folder_ / stateFileName;
  std::set<std::string> setAside;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    // Replaces the notebook that the previous case's run kept. Binary mode writes the bytes as
    // they are, line ends included, for the comparison with the file set aside.
    std::ofstream(file, std::ios::binary) << c.text;
    Outcome run = gaslaws(keeping(folder_), trialsScript(1, openPanel));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<fs::path> aside = named(folder_, std::string("notebook.json.") + c.kind + "-");
    // The one name not seen before belongs to this case. If the app had reused an earlier name,
    // nothing new would turn up and latest would stay empty.
    fs::path latest;
    for (const fs::path& each : aside)
      if (!setAside.contains(each.filename())) latest = each;
    ASSERT_FALSE(latest.empty()) << "never over an earlier one";
    setAside.insert(latest.filename());
    EXPECT_EQ(contents(latest), c.text) << "set aside whole";
    std::string tail = " and the notebook starts empty.";
    // The panel gives the bare file name, while standard error gives the whole path.
    EXPECT_EQ(panelMessage(run),
              c.sentence + ", so it was set aside as " + latest.filename().string() + tail);
    EXPECT_EQ(run.err, "gaslaws: " + c.sentence + ", so it was set aside as " + latest.string() +
                           tail + "\n");
    // The run's one trial is kept anew.
    auto kept = readKeptState(contents(file));
    ASSERT_TRUE(std::holds_alternative<KeptState>(kept));
    EXPECT_EQ(std::get<KeptState>(kept).lessons.at(0).trials.size(), 1u);
  }
  // As many distinct names as cases: no file set aside replaced another.
  EXPECT_EQ(setAside.size(), std::size(cases));

  // One that cannot be read at all goes aside the same way.
  fs::remove(file);
  // A folder in the notebook's place makes reading fail outright, unlike text that can be read but
  // not understood. The file from the last case must go first to free the name.
  fs::create_directory(file);
  Outcome run = gaslaws(keeping(folder_), trialsScript(1, openPanel));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(panelMessage(run).starts_with(
      "The kept notebook could not be read (is a folder), so it was set aside as notebook.json."
      "damaged-"))
      << panelMessage(run);
  EXPECT_TRUE(fs::is_regular_file(file)) << "and the notebook is kept anew";
}

// Killed at any moment of a save, the app leaves the old notebook or the new one, never a torn
// file: a child saves trial after trial, as the app does after each, until it is killed.
TEST_F(SaveFolder, AKillDuringASaveLeavesTheOldOrTheNewNotebook) {
  fs::path file = folder_ / stateFileName;
  // A write returns a problem or nothing, so a false result means success. This first save
  // guarantees an old notebook for even the earliest kill to leave behind.
  ASSERT_FALSE(StateFile(file).write(keptTrials(1)));
  std::mt19937 random(20270103);
  std::size_t kept = 1;
  for (int kill = 0; kill < 60; ++kill) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves its loop, so it cannot run on into the rest of the test. It continues
    // from the count it finds: after 7 trials it writes 8, and after 90 it starts again at 1.
    // Successive saves therefore differ, and none exceeds the limit of 100.
    if (child == 0) {
      StateFile state(file);
      auto read = readKeptState(*state.read().text);
      std::size_t count = std::get<KeptState>(read).lessons.at(0).trials.size();
      for (int k = static_cast<int>(count) % 90 + 1;; k = k % 90 + 1) state.write(keptTrials(k));
    }
    // Up to 20 milliseconds, so the kill may fall before the child's first save, within a save or
    // between two. The seed repeats the delays, but not the exact moment reached in the child.
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Read only after waitpid has returned, when the child can no longer change the file.
    KeptStore::Read read = StateFile(file).read();
    ASSERT_TRUE(read.text) << "after kill " << kill << ": " << read.problem;
    auto state = readKeptState(*read.text);
    ASSERT_TRUE(std::holds_alternative<KeptState>(state))
        << "after kill " << kill << ": " << std::get<KeptDamage>(state).what;
    // The count tells which save this should be, and comparing the whole text then rules out a
    // mixture of two saves that happens to parse.
    std::size_t count = std::get<KeptState>(state).lessons.at(0).trials.size();
    EXPECT_EQ(*read.text, keptTrials(static_cast<int>(count))) << "after kill " << kill;
    kept = count;
  }
  EXPECT_GE(kept, 1u);
  // What the killed writers left behind goes with the next run's first save.
  ASSERT_FALSE(StateFile(file).write(keptTrials(1)));
  EXPECT_EQ(files(), std::set<std::string>{stateFileName});
}

// A full disk: the app says so in one sentence, goes on, and the notebook kept before stays.
TEST_F(SaveFolder, AFullDiskIsSaidAndTheAppGoesOn) {
  fs::path disk = folder_ / "disk";
  fs::create_directories(disk);
  // Mounting usually needs privileges that a test run lacks, hence the skip.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  std::string before = keptTrials(2);
  ASSERT_FALSE(StateFile(disk / stateFileName).write(before));
  {
    // Fills the disk block by block until a write fails. The flush pushes each block out of the
    // stream's buffer, so that a full disk shows at once and ends the loop.
    std::ofstream filler(disk / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  // Two new trials mean two attempts to save, yet the sentence may appear only once on standard
  // error.
  Outcome run = gaslaws(keeping(disk), trialsScript(2, std::string(openPanel) + "state\n"));
  std::string sentence = "The notebook could not be kept in " + disk.string() +
                         ": there is no space left on its disk.";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "gaslaws: " + sentence + "\n") << "said once while it lasts";
  EXPECT_EQ(panelMessage(run), sentence);
  // The two trials kept before and the two made in this run, which live on in memory although they
  // could not be saved.
  EXPECT_EQ(lastState(run)["notebook"]["Syringe Selected"].size(), 4u) << "the app goes on";
  EXPECT_EQ(contents(disk / stateFileName), before);
  EXPECT_EQ(named(disk, ".notebook.json").size(), 0u) << "no temporary file is left";
  ::umount(disk.c_str());
}

// The kept text reads back as the notebook it was written from, with the trials that went to make
// room counted, and what a later app keeps beside the notebook kept as it is.
TEST(KeptNotebook, ReadsBackWhatItWroteAndKeepsWhatItDoesNotKnow) {
  AppHarness app("Syringe Selected");
  LabNotebook& notebook = *labNotebook(app.world());
  // 103 trials are more than the 100 that the reader accepts for a lesson, so the text can only be
  // read back if some have made room.
  for (int k = 0; k < 103; ++k) notebook.add("Syringe Selected", {2.37f + k, 3.63f, 4.3f, 1.72f});
  notebook.add("Pressure Cooker Selected", {14.7f, 313.15f, 18.46f, 393.25f});
  // The first argument stands for a document read earlier, with a setting that must come through
  // the save untouched.
  auto read = readKeptState(
      keptText(json::parse(R"({"settings": {"music": false}, "version": 1})"), notebook));
  ASSERT_TRUE(std::holds_alternative<KeptState>(read));
  const KeptState& state = std::get<KeptState>(read);
  EXPECT_EQ(state.document["settings"], json::parse(R"({"music": false})"));
  ASSERT_EQ(state.lessons.size(), 2u);
  for (const KeptLesson& lesson : state.lessons) {
    const std::vector<Trial>& trials = notebook.trials(lesson.lesson->scene);
    ASSERT_EQ(lesson.trials.size(), trials.size());
    // Compared for exact equality: values such as 2.37 must survive the way through text without
    // losing a bit.
    for (std::size_t k = 0; k < trials.size(); ++k)
      EXPECT_EQ(lesson.trials[k].values(), trials[k].values());
    EXPECT_EQ(lesson.dropped, notebook.dropped(lesson.lesson->scene));
  }
}

namespace {

// A store in memory whose writes and moves fail on demand.
class MemoryStore final : public KeptStore {
 public:
  // No value means that nothing is kept yet, as with a missing file.
  std::optional<std::string> text;
  // While set, every write fails with this as the reason and leaves the text as it was;
  // refuseMoves does the same for setting aside.
  std::optional<std::string> refuseWrites;
  std::optional<std::string> refuseMoves;
  std::vector<std::string> aside;
  // Counts attempts, refused ones included, so zero shows that a write was not even tried.
  int writes = 0;

  Read read() override { return {text, ""}; }
  std::optional<std::string> write(std::string_view written) override {
    ++writes;
    if (refuseWrites) return refuseWrites;
    text = std::string(written);
    return std::nullopt;
  }
  Moved setAside(std::string_view) override {
    if (refuseMoves) return {"", "", *refuseMoves};
    // The exchange empties the store as moving a file away would. There must be a text to move.
    aside.push_back(*std::exchange(text, std::nullopt));
    return {"aside", "/aside", ""};
  }
  std::string where() const override { return "memory"; }
};

}  // namespace

// What cannot be set aside is never written over: the run keeps nothing and says so. A failed
// write is said once while it lasts, and no longer once a write succeeds.
TEST(KeptNotebook, WhatCannotBeSetAsideIsNeverWrittenOverAndAFailureLastsUntilAWriteSucceeds) {
  {
    MemoryStore store;
    store.text = "{";
    store.refuseMoves = "its disk is read-only";
    std::vector<std::string> said;
    AppHarness app("Syringe Selected");
    NotebookKeeper keeper(app.world(), store, [&](const std::string& s) { said.push_back(s); });
    app.run(trialsScript(1, openPanel));
    // Checking the count as well as the text tells a keeper that held back from one whose write
    // was refused.
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.text, "{");
    std::string sentence =
        "The kept notebook is damaged (it is not JSON) and could not be set aside (its disk is "
        "read-only), so this run keeps no trials.";
    EXPECT_EQ(said, std::vector<std::string>{sentence});
    EXPECT_EQ(app.text("Notebook Message"), sentence);
  }
  MemoryStore store;
  store.refuseWrites = "the browser refused the space it needs";
  std::vector<std::string> said;
  AppHarness app("Syringe Selected");
  NotebookKeeper keeper(app.world(), store, [&](const std::string& s) { said.push_back(s); });
  // Three trials give three refused saves, but a single sentence is expected.
  app.run(trialsScript(3));
  std::string sentence =
      "The notebook could not be kept in memory: the browser refused the space it needs.";
  EXPECT_EQ(said, std::vector<std::string>{sentence});
  // From here on writes succeed, so the next trial's save should also clear the message in the
  // panel.
  store.refuseWrites.reset();
  app.run(trialsScript(1, openPanel));
  EXPECT_EQ(app.text("Notebook Message"), "") << "kept after all";
  auto kept = readKeptState(*store.text);
  ASSERT_TRUE(std::holds_alternative<KeptState>(kept));
  // Three trials from the time of the refusals and one after it: a later save carries the whole
  // notebook, so the earlier trials are not lost.
  EXPECT_EQ(std::get<KeptState>(kept).lessons.at(0).trials.size(), 4u);
}
