#include "platform/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "harness.h"
#include "shell/scene_management.h"

namespace {

// A made-up component with a process-wide field of each kind that a component may keep.
class Tally : public platform::Component {
 public:
  static inline const platform::Clip* clip = nullptr;
  static inline std::string scene;
  static inline std::optional<std::string> note;
  static inline int count = 0;
  static inline float level = 0;
  static inline bool seen = false;
  float own = 0;  // a field of the instance: not the registry's to reset

  static void describe(platform::ComponentBuilder<Tally>& type) {
    type.staticField("clip", &Tally::clip)
        .staticField("scene", &Tally::scene)
        .staticField("note", &Tally::note)
        .staticField("count", &Tally::count)
        .staticField("level", &Tally::level)
        .staticField("seen", &Tally::seen)
        .publicField("own", &Tally::own);
  }
};

// Whether a reported value is its type's empty value.
bool isEmpty(const platform::FieldValue& value) {
  return std::visit(
      [](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return true;
        else if constexpr (std::is_same_v<V, platform::Vector2>)
          return v.x == 0 && v.y == 0;
        else
          return v == V{};
      },
      value);
}

}  // namespace

TEST(Registry, ResettingStaticFieldsEmptiesEveryOneAndLeavesInstancesAlone) {
  platform::Registry registry;
  registry.describe<Tally>("Tally");
  platform::Clip sound{"Sounds/Tick"};
  Tally::clip = &sound;
  Tally::scene = "Ball Selected";
  Tally::note = "";  // a note that is there, though empty, is not the empty value
  Tally::count = 3;
  Tally::level = 0.5f;
  Tally::seen = true;
  Tally instance;
  instance.own = 2;

  registry.resetStaticFields();

  EXPECT_EQ(Tally::clip, nullptr);
  EXPECT_EQ(Tally::scene, "");
  EXPECT_EQ(Tally::note, std::nullopt);
  EXPECT_EQ(Tally::count, 0);
  EXPECT_EQ(Tally::level, 0);
  EXPECT_FALSE(Tally::seen);
  EXPECT_EQ(instance.own, 2);
}

namespace {

// The names of the app's process-wide fields (the sound manager's clips and channels, the pending
// scene) whose values are not empty now.
std::vector<std::string> setStaticFields() {
  std::vector<std::string> set;
  for (const char* type : {"SoundManagement", "SceneManagement"}) {
    const platform::ComponentInfo* info = Session::registry().find(type);
    if (!info) return {"no component " + std::string(type)};
    auto instance = info->create();
    for (const platform::FieldInfo& field : info->fields)
      if (field.reset && !isEmpty(field.get(*instance))) set.push_back(field.name);
  }
  return set;
}

}  // namespace

// They point into a session's world: the next session must not find them set.
TEST(Registry, ASessionMadeAfterAnotherStartsWithEveryStaticFieldEmpty) {
  {
    AppHarness app("Syringe Selected");
    app.run("frames 2");
    SceneManagement::scenename = "Ball Selected";  // as a navigation in progress leaves it
    EXPECT_EQ(setStaticFields().size(), 8u);
  }
  Session session({AppHarness::data()});
  EXPECT_EQ(setStaticFields(), std::vector<std::string>{});
}
