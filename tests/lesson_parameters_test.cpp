/*
 * Checks that a lesson's parameter table is refused with a message that names the parameter at
 * fault, and that described fields keep a fixed order. The table tests start from one sound table,
 * change a copy of it and compare the text of the exception that checkLessonParameters throws. A
 * made-up lesson then takes the same kind of bad table through the registry, where describing the
 * type is enough to bring the refusal. The last tests read the field names back from a registry
 * after registration and refuse a placement after an unknown field.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/components.h"
#include "lessons/story_line.h"
#include "platform/registry.h"

namespace {

// A sound table of three stages on three lines, the shape most lessons have.
LessonParameters soundTable() {
  return {
      .script = {},  // refusalOf gives the script
      .lastPage = 13,
      .solutionLines = 3,
      .stages = {{.name = "SolutionWrite",
                  .source = &StoryLine::SOfulltext,
                  .target = "Line 1",
                  .wait = 0,
                  .then = {1, 2}},
                 {.name = "DividerWrite",
                  .source = &StoryLine::DWfulltext,
                  .target = "Line 2",
                  .wait = 0.03f,
                  .then = {}},
                 {.name = "Crossout",
                  .source = &StoryLine::COfulltext,
                  .target = "Line 3",
                  .wait = 0,
                  .then = {}}},
      .besideStage = 1,
      .freeModeOnLaterPages = false,
      .solutionPages = {6, 8, 9, 10},
      .freeModeLine = "Press Set Initial, boil the kettle, then press Get Final.",
  };
}

// Both the default script of refusalOf and that of each Fault, so a case that says nothing about
// scripts is judged on its table alone.
const std::vector<ScriptEntry> soundScript{{1, "one"}, {2, "two"}, {13, "last"}};

// The message of the refusal, or "" when the table passes.
std::string refusalOf(const LessonParameters& parameters,
                      const std::vector<ScriptEntry>& script = soundScript) {
  // Only std::invalid_argument counts as a refusal; an exception of another type passes through
  // and fails the calling test.
  try {
    // The caller's table is const and has an empty script, so the script is put into a copy.
    LessonParameters withScript = parameters;
    withScript.script = script;
    // The name given here is what the message opens with, which is why the expected texts below
    // start with "Kettle: ".
    checkLessonParameters("Kettle", withScript);
  } catch (const std::invalid_argument& refusal) {
    return refusal.what();
  }
  return "";
}

// Each case spoils one thing in a table that otherwise passes, so the parameter named in the
// message can only come from that change.
TEST(LessonParameters, EveryIndexOutsideItsTableIsRefusedNamingTheParameter) {
  // The unspoiled table has to pass first, or the refusals below could all stem from a fault in
  // the table itself; ASSERT ends the test here in that case.
  ASSERT_EQ(refusalOf(soundTable()), "");
  // A script entry may lie beyond lastPage: page 19 passes although lastPage is 13, while page 20
  // is refused below.
  ASSERT_EQ(refusalOf(soundTable(), {{19, "the last page a script can fill"}}), "");

  // One way to break the table, with the parameter that the refusal must name, including the index
  // of the bad element.
  struct Fault {
    const char* parameter;  // as the message names it
    std::function<void(LessonParameters&)> spoil;
    // Replaced only by the case whose fault is in the script, which leaves the table untouched.
    std::vector<ScriptEntry> script = soundScript;
  };
  const std::vector<Fault> faults{
      {"lastPage", [](LessonParameters& p) { p.lastPage = StoryLine::pageCount; }},
      {"lastPage", [](LessonParameters& p) { p.lastPage = 0; }},
      // Next is out of reach on the last page, so it never leaves it.
      {"solutionPages[1]",
       [](LessonParameters& p) {
         // Page 6 is valid, so the message must point at index 1 and not merely at the list.
         p.solutionPages = {6, 13};
       }},
      {"solutionPages[0]", [](LessonParameters& p) { p.solutionPages = {0}; }},
      {"script[1].page", [](LessonParameters&) {}, {{1, "one"}, {20, "past the sentences"}}},
      {"solutionLines", [](LessonParameters& p) { p.solutionLines = 0; }},
      {"stages", [](LessonParameters& p) { p.stages.clear(); }},
      {"stages[0].then[1]",
       [](LessonParameters& p) {
         // Stage 1 is a valid follower of the head, but 3 is one past the last of the three
         // stages, so the second element is the one to be named.
         p.stages[0].then = {1, 3};
       }},
      // A stage that starts an earlier one, or itself, would keep a finished chain going.
      {"stages[1].then[0]", [](LessonParameters& p) { p.stages[1].then = {0}; }},
      {"stages[2].then[0]", [](LessonParameters& p) { p.stages[2].then = {2}; }},
      {"stages[2].target", [](LessonParameters& p) { p.stages[2].target = "Line 4"; }},
      {"stages[1].target", [](LessonParameters& p) { p.stages[1].target = "Line 0"; }},
      {"stages[1].source", [](LessonParameters& p) { p.stages[1].source = nullptr; }},
      {"stages[1].wait", [](LessonParameters& p) { p.stages[1].wait = -1; }},
      {"besideStage", [](LessonParameters& p) { p.besideStage = 3; }},
      // The head is launched by Get_Final already; beside it means another stage.
      {"besideStage", [](LessonParameters& p) { p.besideStage = 0; }},
      {"freeModeLine", [](LessonParameters& p) { p.freeModeLine = nullptr; }},
      {"instruments[0].quantity",
       [](LessonParameters& p) {
         p.instruments = {{"Pressure Reading", 2, "atm"}};
       }},
      {"instruments[1]",
       [](LessonParameters& p) {
         // The first instrument is well formed, so the null unit must be reported against the
         // entry at index 1, here by the entry as a whole and not by one of its fields.
         p.instruments = {{"Pressure Reading", 0, "atm"}, {"Volume Reading", 1, nullptr}};
       }},
      {"instruments",
       [](LessonParameters& p) {
         // The table starts with no instruments, so this makes three equal entries; the expected
         // name carries no index because their number is refused, not one of them.
         p.instruments.resize(3, {"Reading", 0, "ml"});
       }},
  };
  for (const Fault& fault : faults) {
    // A new table for each case keeps one fault from carrying over into the next.
    LessonParameters parameters = soundTable();
    fault.spoil(parameters);
    std::string refusal = refusalOf(parameters, fault.script);
    // rfind with position 0 matches only at the start of the message, and an empty refusal gives
    // npos, which fails too. The space after the name makes it match whole: "stages" does not
    // accept a message about "stages[0].then[1]".
    EXPECT_EQ(refusal.rfind(std::string("Kettle: parameter ") + fault.parameter + " ", 0), 0u)
        << fault.parameter << ": " << refusal;
  }
  // A lesson without a stage beside the head says so with noBesideStage; 0 cannot serve for that,
  // as it is refused above as the head.
  LessonParameters none = soundTable();
  none.besideStage = noBesideStage;
  EXPECT_EQ(refusalOf(none), "");
}

// The page that computes the walk's final value is one that Next leaves; 0 is a lesson that keeps
// no notebook.
TEST(LessonParameters, TheFinalPageIsOneThatNextLeaves) {
  // The accepted values at their edges: 0 for no notebook, then 1 and 12, the first and last pages
  // before lastPage 13.
  for (int page : {0, 1, 12}) {
    LessonParameters parameters = soundTable();
    parameters.finalPage = page;
    EXPECT_EQ(refusalOf(parameters), "") << page;
  }
  // The values just outside: -1 lies below the 0 that is allowed, and 13 is lastPage itself. The
  // whole message is compared, and its upper bound of 12 is lastPage less one.
  for (int page : {-1, 13}) {
    LessonParameters parameters = soundTable();
    parameters.finalPage = page;
    EXPECT_EQ(refusalOf(parameters), "Kettle: parameter finalPage is page " + std::to_string(page) +
                                         "; it must be 1 to 12")
        << page;
  }
}

// A made-up lesson whose table names a stage beside the head that it does not have.
const LessonParameters wrongBeside = [] {
  // Stage 7 is far past the last index, 2; the rest of the table stays as soundTable gives it,
  // with the script still empty.
  LessonParameters parameters = soundTable();
  parameters.besideStage = 7;
  return parameters;
}();

// The overrides exist to make the class concrete and do nothing, since the test expects the
// refusal while the type is being described, before any lesson would run.
class WrongBesideLesson : public StoryLine {
 public:
  WrongBesideLesson() : StoryLine(wrongBeside) {}
  static void describe(platform::ComponentBuilder<WrongBesideLesson>& type) {
    // Passes the same table as the constructor does, so the table is judged without creating an
    // object.
    describeFrame(type, wrongBeside, {});
  }

 private:
  std::array<float, 2> apparatus() const override { return {}; }
  void pageAction(int) override {}
  void zeroValues() override {}
  void takeInitial() override {}
  void takeFinal() override {}
};

// Written with try and catch instead of EXPECT_THROW because the message matters as well: it must
// open with the name the type is registered under. FAIL is reached only when describe returns
// normally.
TEST(LessonParameters, AWrongTableIsRefusedWhenTheLessonIsRegistered) {
  platform::Registry registry;
  try {
    registry.describe<WrongBesideLesson>("WrongBesideLesson");
    FAIL() << "the lesson was registered";
  } catch (const std::invalid_argument& refusal) {
    EXPECT_EQ(std::string(refusal.what()).rfind("WrongBesideLesson: parameter besideStage ", 0), 0u)
        << refusal.what();
  }
}

// Gives the names in the order the registry holds them. The result of find is dereferenced
// unchecked, so the type must be registered first.
std::vector<std::string> fieldNames(const platform::Registry& registry, const char* type) {
  std::vector<std::string> names;
  for (const platform::FieldInfo& field : registry.find(type)->fields) names.push_back(field.name);
  return names;
}

// The state lists the fields in this order, the frame's among each lesson's own, as the lessons'
// scenes have always had them.
TEST(LessonParameters, EachLessonsFieldsStandWhereItsStateHasThem) {
  platform::Registry registry;
  // Must come before the fieldNames calls, which look the lessons up in this registry.
  registerComponents(registry);
  // Comparing whole vectors catches a field that is added, dropped, renamed or moved. This lesson
  // has SO1fulltext and SO2fulltext where the others have a single SOfulltext.
  EXPECT_EQ(
      fieldNames(registry, "SyringeStoryLine"),
      (std::vector<std::string>{"sentences",  "dialoguepage", "dialoguebox", "dialoguetext",
                                "nextbutton", "yesOrNo",      "arrow",       "userExpControllers",
                                "fulltext",   "SO1fulltext",  "SO2fulltext", "DWfulltext",
                                "COfulltext", "setInitial",   "getFinal",    "p1",
                                "p2",         "v1",           "v2",          "volume",
                                "pressure"}));
  EXPECT_EQ(fieldNames(registry, "AirBalloonStoryLine"),
            (std::vector<std::string>{"sentences",    "dialoguepage", "dialoguebox",
                                      "dialoguetext", "nextbutton",   "yesOrNo",
                                      "arrow",        "gasParticles", "userExpControllers",
                                      "fulltext",     "SOfulltext",   "DWfulltext",
                                      "COfulltext",   "setInitial",   "getFinal",
                                      "v1",           "v2",           "t1",
                                      "t2",           "temperature",  "volume"}));
  EXPECT_EQ(
      fieldNames(registry, "BallStoryLine"),
      (std::vector<std::string>{"sentences",  "dialoguepage", "dialoguebox",  "dialoguetext",
                                "nextbutton", "yesOrNo",      "gasParticles", "userExpControllers",
                                "fulltext",   "v1",           "t1",           "v2",
                                "t2",         "SOfulltext",   "DWfulltext",   "COfulltext",
                                "setInitial", "getFinal",     "temperature",  "volume"}));
  EXPECT_EQ(fieldNames(registry, "SprayCanStoryLine"),
            (std::vector<std::string>{"sentences",
                                      "dialoguepage",
                                      "dialoguebox",
                                      "dialoguetext",
                                      "nextbutton",
                                      "yesOrNo",
                                      "liqcolpos",
                                      "arrow",
                                      "pressurizedGas",
                                      "userExpControllers",
                                      "fulltext",
                                      "SOfulltext",
                                      "DWfulltext",
                                      "COfulltext",
                                      "setInitial",
                                      "getFinal",
                                      "p1",
                                      "p2",
                                      "v1",
                                      "v2",
                                      "pressure",
                                      "volume",
                                      "trigger"}));
  // Here p1, t1, p2 and t2 stand before SOfulltext, whereas the spray can's p1 to v2 come after
  // getFinal, so one shared order for the lessons would not do.
  EXPECT_EQ(fieldNames(registry, "PressureCookerStoryLine"),
            (std::vector<std::string>{"sentences",
                                      "dialoguepage",
                                      "dialoguebox",
                                      "dialoguetext",
                                      "nextbutton",
                                      "yesOrNo",
                                      "onFire",
                                      "boiling",
                                      "switcher",
                                      "isPause",
                                      "userExpControllers",
                                      "fulltext",
                                      "p1",
                                      "t1",
                                      "p2",
                                      "t2",
                                      "SOfulltext",
                                      "DWfulltext",
                                      "COfulltext",
                                      "setInitial",
                                      "getFinal",
                                      "temperature",
                                      "pressure",
                                      "state"}));
}

// A made-up component that places a field after one it never described.
class Misplaced : public platform::Component {
 public:
  float level = 0;
  static void describe(platform::ComponentBuilder<Misplaced>& type) {
    // "level" is the only field described, so "depth" gives fieldsAfter no place to insert at.
    type.privateField("level", &Misplaced::level).fieldsAfter("depth");
  }
};

TEST(LessonParameters, PlacingFieldsAfterAnUnknownFieldIsRefused) {
  platform::Registry registry;
  // EXPECT_THROW also accepts types derived from std::logic_error, std::invalid_argument among
  // them.
  EXPECT_THROW(registry.describe<Misplaced>("Misplaced"), std::logic_error);
}

}  // namespace
