/*
 * Holds one table of the JSON keys a scene may use, and derives lookups, wording and a Markdown
 * guide from it. Small helpers each fill in a key's description, and `table()` gathers them into
 * named forms. `sceneForms()` builds that table on its first call and hands out the same one from
 * then on, so references and pointers into it stay valid while the program runs. Lookups by form
 * name and then by key name are exact, linear searches. The describing functions put a key's type
 * and number range into words, and `sceneFileGuide()` walks the same table, so a changed row
 * changes the guide's text as well.
 */
#include "engine/scene_keys.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

using nlohmann::json;

// For a key whose default is a plain JSON value. The note stays empty because the guide prints the
// fallback itself; a null fallback passed here would leave the guide's default cell blank, which
// is why such keys go through `noted`.
SceneKey key(std::string name, KeyType type, json fallback, std::string meaning) {
  // The values go in by position: name, type, fallback, default note, meaning, choices, least,
  // most. Note and meaning are both strings, so swapping them would still compile and only show as
  // swapped columns in the guide. The number kind is not in the list and keeps the default that
  // `SceneKey` gives it; `count` changes it afterwards.
  return {std::move(name), type, std::move(fallback), "", std::move(meaning), {}, 0, 0};
}

// A key whose default follows from other keys, or that must be given.
SceneKey noted(std::string name, KeyType type, std::string note, std::string meaning) {
  // The nullptr becomes a JSON null, which `sceneFileGuide` takes as the sign to print the note
  // instead of a value. Both bounds are 0 here, so a `Numbers` key made this way, such as a prefab
  // entry's "position", is described as "a list of numbers" without a length.
  return {std::move(name), type, nullptr, std::move(note), std::move(meaning), {}, 0, 0};
}

// A key that takes one of a fixed set of words. The order of `choices` is the order in which
// `describeType` lists them. The fallback has to be spelled like one of them, as it is in every
// row of the table, since it is not compared with the list here.
SceneKey choice(std::string name, std::vector<std::string> choices, std::string fallback,
                std::string meaning) {
  return {std::move(name),
          KeyType::Choice,
          std::move(fallback),
          "",
          std::move(meaning),
          std::move(choices),
          0,
          0};
}

// `least` and `most` bound how many entries the list has, not how large they are: "position" with
// 2 and 3 takes [x, y] or [x, y, z]. The limits on the values themselves, such as -16384 to 16384,
// stand only in the meaning text. A braced fallback such as {0, 0, 0} arrives as a JSON array.
SceneKey numbers(std::string name, std::size_t least, std::size_t most, json fallback,
                 std::string meaning) {
  return {std::move(name),
          KeyType::Numbers,
          std::move(fallback),
          "",
          std::move(meaning),
          {},
          least,
          most};
}

SceneKey colours(std::string name, std::size_t least, std::size_t most, json fallback,
                 std::string meaning) {
  // Colours share the length bounds of `numbers`, so the key is built there and only its type is
  // replaced. The palette, with 1 and 16, then reads "a list of 1 to 16 colours".
  SceneKey list = numbers(std::move(name), least, most, std::move(fallback), std::move(meaning));
  list.type = KeyType::Colours;
  return list;
}

// A number key that the builder keeps as a count.
SceneKey count(std::string name, json fallback, std::string meaning) {
  // The type stays `Number`, so the guide says "a number" for counts as for other numbers. What
  // sets them apart is the number kind: for `Count`, `numberFits` accepts whole values from 0 up
  // to the largest int and nothing else.
  SceneKey counted = key(std::move(name), KeyType::Number, std::move(fallback), std::move(meaning));
  counted.number = NumberKind::Count;
  return counted;
}

// An optional part of an object. Its fallback is null with the note "none", so an absent part has
// no default value to read. Each part key in the "object" form has the same name as a form further
// down the table that lists the part's own keys; a new part needs both rows.
SceneKey part(std::string name, std::string meaning) {
  return noted(std::move(name), KeyType::Part, "none", std::move(meaning));
}

// Rows and keys appear in the guide in the order given here. Upper limits such as "at most 5000"
// or "0 to 1" are prose in the meaning; the helpers record only list lengths, choices and the
// number kind as data. Form names are looked up by their exact text, spaces included, so renaming
// "prefab entry" makes `sceneForm("prefab entry")` throw at run time rather than fail to compile.
std::vector<SceneForm> table() {
  // A required key and an optional one without a JSON default both carry a null fallback, so in
  // the key as built here this note is the only thing that tells them apart.
  const std::string required = "required";
  // Each form reads name, meaning, keys. Names must be unique among the forms, and key names
  // within a form, because the lookups return the first match and a later duplicate would never be
  // found.
  return {
      {"scene",
       "The whole file: one object. Its name is the file's name without \".json\".",
       {noted("name", KeyType::Text, required, "the scene's name, as SceneLoad names it"),
        noted("objects", KeyType::List, required, "the root objects, in scene order")}},
      {"object",
       "An object of the scene; an entry of \"objects\" or \"children\".",
       {noted("name", KeyType::Text, required,
              "the object's name, unique among its siblings, without \"/\""),
        key("tag", KeyType::Text, "", "a tag that components look objects up by"),
        key("active", KeyType::Flag, true, "whether the object starts active"),
        numbers("position", 2, 3, {0, 0, 0},
                "x, y and an optional z, from the parent, each from -16384 to 16384"),
        numbers("scale", 2, 3, {1, 1, 1}, "x, y and an optional z scale, each from -64 to 64"),
        numbers("size", 2, 2, {0, 0}, "width and height in pixels, each from 0 to 16384"),
        count("focus", 0,
              "on a control: where the keyboard's focus goes when it has nowhere else, the lowest "
              "reachable rank above 0 first; a ranked control that is shown but not usable for "
              "now keeps the focus while no lower rank can take it; 0 never"),
        count("escape", 0,
              "on a control: Escape taps it, the lowest reachable rank above 0 first (a panel's "
              "close before the scene's back); 0 never"),
        key("keyboard", KeyType::Flag, true,
            "on a control: whether the keyboard's focus can land on it (false: a panel's dim, "
            "which a tap outside the panel closes by and Escape closes anyway)"),
        key("classroom", KeyType::Number, 1,
            "in classroom mode, how many times larger its text, or else its children's texts, "
            "are drawn, from 1 to 4: together, from the top left of their rectangles, and "
            "stepped down to what fits inside them"),
        part("text", "a text part"),
        part("image", "an image part"),
        part("button", "a button part"),
        part("slider", "a slider part"),
        part("toggle", "a toggle part"),
        part("animator", "an animator part"),
        part("particles", "a particle emitter part"),
        part("audio", "an audio channel part"),
        part("graph", "a graph part"),
        key("components", KeyType::List, json::array(), "the object's components"),
        key("children", KeyType::List, json::array(), "the child objects, in scene order")}},
      {"text",
       "Text drawn in the object's rectangle.",
       {key("value", KeyType::Text, "", "the text shown, at most 20000 bytes"),
        choice("font", {"sans", "sans-bold", "mono"}, "sans", "the typeface"),
        key("size", KeyType::Number, 40, "the font size in pixels, above 0 and at most 10000"),
        key("color", KeyType::Colour, "#1E2633", "the colour of the letters"),
        choice("align", {"left", "center", "right"}, "left", "the horizontal alignment"),
        choice("valign", {"top", "middle", "bottom"}, "top", "the vertical alignment"),
        key("wrap", KeyType::Flag, false, "whether long lines wrap at the rectangle's width"),
        key("tab", KeyType::Number, 4, "the columns of a tab stop, 1 or more"),
        key("lineHeight", KeyType::Number, 1.25, "the line height in times the size"),
        key("lineSpacing", KeyType::Number, 0,
            "pixels from one line to the next; 0 takes lineHeight"),
        choice("marks", {"none", "strokes", "bars"}, "none",
               "what its runs of \"─\" are: letters, strokes through the terms of the text it "
               "lies over, or fraction bars between that text's rows"),
        noted("over", KeyType::Text, "none",
              "the sibling text that the marks are placed on, from its measured letters; \"\" for "
              "none")}},
      {"image",
       "A picture, or a plain colour, filling the object's rectangle.",
       {noted("sprite", KeyType::Picture, "none",
              "the picture's resource path; without one the rectangle is filled with the colour"),
        key("color", KeyType::Colour, "#FFFFFF", "the tint"),
        key("fill", KeyType::Number, 1, "how much of the picture shows, 0 to 1"),
        choice("fillMethod", {"none", "horizontal", "vertical"}, "none",
               "the direction the fill grows in"),
        choice("fillFrom", {"start", "end"}, "start", "the side the fill grows from"),
        key("block", KeyType::Flag, false, "whether the image takes taps from what is below"),
        key("slice", KeyType::Number, 0,
            "the border in pixels that keeps its size when stretched, 0 or more")}},
      {"button",
       "A control that runs its bindings when tapped.",
       {key("interactable", KeyType::Flag, true, "whether taps reach it"),
        key("onClick", KeyType::List, json::array(), "the bindings run on a tap"),
        key("onRelease", KeyType::List, json::array(),
            "the bindings run when a key that tapped it is let go: a control held down")}},
      {"slider",
       "A control dragged between two values; runs its bindings with the new value.",
       {key("min", KeyType::Number, 0, "the lowest value"),
        key("max", KeyType::Number, 1, "the highest value, not below min"),
        noted("value", KeyType::Number, "min", "the starting value"),
        key("whole", KeyType::Flag, false, "whether the value keeps to whole numbers"),
        choice("direction", {"horizontal", "vertical"}, "horizontal", "the direction of travel"),
        key("interactable", KeyType::Flag, true, "whether drags reach it"),
        key("onValueChanged", KeyType::List, json::array(), "the bindings run with each new value"),
        noted("handle", KeyType::Text, "none", "the name of the child dragged as the handle"),
        noted("fill", KeyType::Text, "none", "the name of the child stretched up to the handle")}},
      {"toggle",
       "A control switched on and off; runs its bindings with the new state.",
       {key("on", KeyType::Flag, true, "whether it starts on"),
        key("interactable", KeyType::Flag, true, "whether taps reach it"),
        key("onValueChanged", KeyType::List, json::array(),
            "the bindings run with each new state")}},
      {"animator",
       "Poses played over time, in states that transitions move between.",
       {noted("state", KeyType::Text, "the first state", "the state it starts in"),
        key("bools", KeyType::Table, json::object(), "true-or-false parameters, by name"),
        key("ints", KeyType::Table, json::object(), "whole-number parameters, by name"),
        key("states", KeyType::List, json::array(), "the animator states"),
        key("transitions", KeyType::List, json::array(), "the animator transitions")}},
      {"particles",
       "An emitter of particles in an area around the object.",
       {key("rate", KeyType::Number, 0, "particles a second"),
        key("speed", KeyType::Number, 1, "the speed of the emitter's clock"),
        count("burst", 0, "particles emitted at once on start, at most 5000"),
        count("max", 300, "the most particles alive at once, at most 5000"),
        key("lifetime", KeyType::Number, 0, "seconds a particle lives"),
        key("startSpeed", KeyType::Number, 100, "pixels a second a particle starts with"),
        numbers("area", 2, 2, {100, 100}, "the width and height particles start in"),
        numbers("direction", 2, 2, {0, 1}, "the mean direction of emission"),
        key("spread", KeyType::Number, 360, "degrees around the direction"),
        numbers("gravity", 2, 2, {0, 0}, "the pull on particles, in pixels a second squared"),
        key("contained", KeyType::Flag, true, "whether particles stay in the area"),
        key("size", KeyType::Number, 12, "a particle's size in pixels"),
        key("color", KeyType::Colour, "#FFFFFF", "a particle's colour at birth"),
        noted("endColor", KeyType::Colour, "color, transparent",
              "a particle's colour at the end of its life"),
        key("fit", KeyType::Flag, false, "whether the area is the object's size, as it changes"),
        key("outline", KeyType::Flag, false,
            "whether each particle has a black rim, to stand out on a many-coloured picture")}},
      {"audio",
       "A channel that plays one sound at a time.",
       {noted("clip", KeyType::Sound, "none", "the sound's resource path"),
        key("loop", KeyType::Flag, false, "whether the sound repeats"),
        key("volume", KeyType::Number, 1, "the volume, 0 to 1"),
        key("playOnAwake", KeyType::Flag, false, "whether it plays when the scene starts")}},
      {"graph",
       "A chart across the object's rectangle, drawn from its data: two axes widened to round "
       "ticks (steps of 1, 2 or 5 times a power of ten) with a grid, the series as lines, dashed "
       "lines or points in the data's units, clipped to the plot, and a legend of the named "
       "series in the plot's emptiest corner or in rows below it. An axis may have a second scale "
       "along the far side. Components set the axes and series; the file may give a first set. "
       "Sizes are in pixels of the canvas.",
       {colours("palette", 1, 16, {"#1E2633", "#E4572E", "#4EA5D9", "#F29E4C"},
                "the series' colours, by a series' \"colour\" index"),
        key("background", KeyType::Colour, "#FFFFFF",
            "behind the plot and the legend; a transparent one for none"),
        key("axisColor", KeyType::Colour, "#1E2633", "the axes, ticks and the ring of points"),
        key("gridColor", KeyType::Colour, "#D5D0C4", "the grid and the legend's frame"),
        key("textColor", KeyType::Colour, "#1E2633", "tick labels, titles and legend"),
        key("thickness", KeyType::Number, 4, "the series' lines, above 0 and at most 100"),
        key("pointRadius", KeyType::Number, 9, "the series' points, 0 to 100"),
        key("fontSize", KeyType::Number, 22,
            "tick labels, titles and legend, above 0 and at most 200"),
        count("legendRows", 0,
              "0 puts the legend in the plot's emptiest corner; more keep that many rows for it "
              "below the x axis' title, whatever the series, so that it hides nothing"),
        noted("x", KeyType::Table, "from 0 to 1, no title", "the horizontal graph axis"),
        noted("y", KeyType::Table, "from 0 to 1, no title", "the vertical graph axis"),
        key("series", KeyType::List, json::array(), "the graph series, drawn in order")}},
      {"binding",
       "An entry of onClick, onRelease or onValueChanged: a call of a component's operation.",
       {noted("target", KeyType::Text, required, "the path of the object with the component"),
        noted("call", KeyType::Text, required,
              "Component.Operation, or Frame.Operation for the target's one component built on "
              "that frame; an operation that loads a scene must name a scene file"),
        noted("argument", KeyType::Argument, "the control's value",
              "what the operation takes; a slider or toggle gives its value when left out")}},
      {"component",
       "An entry of \"components\": a registered component type with its fields.",
       {noted("type", KeyType::Text, required, "the component's registered name"),
        key("fields", KeyType::Table, json::object(),
            "public fields by name; object references are object paths, and one left out "
            "refers to its default path if the type gives one")}},
      {"prefab entry",
       "An object given as {\"prefab\": NAME}: the objects of prefabs/NAME.json, in its place.",
       {noted("prefab", KeyType::Text, required, "the prefab's name"),
        noted("position", KeyType::Numbers, "the prefab's",
              "the position in place of the prefab's; only for a prefab of one object"),
        noted("active", KeyType::Flag, "the prefab's",
              "the state in place of the prefab's; only for a prefab of one object"),
        noted("parameters", KeyType::Table, "the prefab's defaults",
              "values by parameter name; each must be one the prefab declares")}},
      {"prefab file",
       "A prefabs/NAME.json is one object, or this: objects placed as siblings in place of the "
       "entry, in order. Inside them a value written {\"parameter\": NAME} is replaced by the "
       "entry's value for NAME, or else by its default.",
       {key("parameters", KeyType::Table, json::object(),
            "the parameters by name, each with its default; a null default makes it required"),
        noted("objects", KeyType::List, required, "the objects, in scene order")}},
      {"animator state",
       "An entry of an animator's \"states\".",
       {noted("name", KeyType::Text, required, "the state's name"),
        key("length", KeyType::Number, 0, "seconds it lasts"),
        key("loop", KeyType::Flag, false, "whether it starts over at its end"),
        key("keys", KeyType::List, json::array(), "the animator keys, in time order")}},
      {"animator key",
       "An entry of an animator state's \"keys\": a pose at a time.",
       {key("time", KeyType::Number, 0, "seconds from the state's start"),
        numbers("offset", 2, 2, {0, 0}, "pixels from the object's position"),
        key("scale", KeyType::Number, 1, "times the object's scale"),
        key("rotation", KeyType::Number, 0, "degrees"),
        key("alpha", KeyType::Number, 1, "opacity, 0 to 1")}},
      {"graph axis",
       "A graph's \"x\" or \"y\": the range to show, which the ticks widen to round values.",
       {key("title", KeyType::Text, "", "the axis title with its unit, as \"V (ml)\""),
        key("from", KeyType::Number, 0, "one end of the range"),
        key("to", KeyType::Number, 1, "the other end"),
        noted("secondary", KeyType::Table, "none",
              "a graph scale in other units along the plot's far side")}},
      {"graph scale",
       "A graph axis' \"secondary\": a second scale along the top of the plot (for \"x\") or its "
       "right (for \"y\"), with round ticks of its own where a value of the axis reads as that "
       "value plus the offset, as ºC beside kelvin.",
       {key("title", KeyType::Text, "", "the scale's title with its unit, as \"T (ºC)\""),
        key("offset", KeyType::Number, 0, "what the scale adds to the axis' values, as -273.15")}},
      {"graph series",
       "An entry of a graph's \"series\".",
       {key("legend", KeyType::Text, "", "its name in the legend; \"\" leaves it out"),
        choice("stroke", {"solid", "dashed", "points"}, "solid",
               "a line through the points, a dashed one, or the points alone"),
        count("colour", 0, "the index of its colour in the palette"),
        key("points", KeyType::List, json::array(),
            "[x, y] pairs in the axes' units, at most 10000")}},
      {"animator transition",
       "An entry of an animator's \"transitions\".",
       {noted("from", KeyType::Text, required, "the state it leaves, or \"*\" for any"),
        noted("to", KeyType::Text, required, "the state it enters"),
        key("duration", KeyType::Number, 0, "seconds of the blend"),
        key("afterEnd", KeyType::Flag, false, "whether it waits for the state's end"),
        key("when", KeyType::Table, json::object(),
            "the parameter values it needs, by parameter name")}},
  };
}

// Wraps a name or value in Markdown code marks for a guide cell. The text is not escaped, so it
// must not contain a backtick itself.
std::string code(const std::string& text) { return "`" + text + "`"; }

}  // namespace

// The lookup for names that may not exist: an unknown key gives null instead of an exception. The
// pointer leads into this form's own `keys`, so it is good only as long as the form lives and its
// list is unchanged, which holds for forms taken from `sceneForms()`.
const SceneKey* SceneForm::find(std::string_view keyName) const {
  // The loop variable has to be a reference, since its address is returned; a copy would be gone
  // when the function ends.
  for (const SceneKey& k : keys)
    if (k.name == keyName) return &k;
  return nullptr;
}

// The lookup for names the program itself relies on. A miss means code and table disagree, so it
// throws `std::logic_error`, with a message such as "text has no key colour", rather than
// returning something the caller must test. Within `SceneForm` the name `key` means this method,
// not the helper above that makes a `SceneKey`.
const SceneKey& SceneForm::key(std::string_view keyName) const {
  if (const SceneKey* found = find(keyName)) return *found;
  throw std::logic_error(name + " has no key " + std::string(keyName));
}

const std::vector<SceneForm>& sceneForms() {
  // A local static is initialised exactly once, on the first call, even when several threads
  // arrive together. Being const, it is only read afterwards, and the elements never move.
  static const std::vector<SceneForm> forms = table();
  return forms;
}

// Finds a form by its exact name and throws on an unknown one, as `SceneForm::key` does for keys.
// The two are meant to chain: `sceneForm("text").key("size")` gives the row whose fallback is 40.
// The reference points into the static table and need not be copied.
const SceneForm& sceneForm(std::string_view name) {
  for (const SceneForm& form : sceneForms())
    if (form.name == name) return form;
  throw std::logic_error("no scene form " + std::string(name));
}

// Words a key's type so that it fits both a guide cell and the middle of a sentence. It looks at
// the type, the choices and the list bounds, but not at the number kind; `describeRange` has the
// words for that.
std::string describeType(const SceneKey& key) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when a `KeyType` is added. The empty text at the end is reached only by a value that matches
  // no case.
  switch (key.type) {
    case KeyType::Text: return "a text";
    case KeyType::Number: return "a number";
    case KeyType::Flag: return "true or false";
    case KeyType::Choice: {
      std::string list;
      // The separator goes in front of each word but the first, so left, center and right give
      // "one of left, center, right" with no trailing comma.
      for (const std::string& c : key.choices) list += (list.empty() ? "" : ", ") + c;
      return "one of " + list;
    }
    case KeyType::Colour: return "a colour such as \"#1E2633\"";
    case KeyType::Numbers:
      // A least of 0 stands for a list without stated bounds, as `noted` leaves it; without this
      // test such a key would read "a list of 0 numbers".
      if (key.least == 0) return "a list of numbers";
      // Equal bounds are written once: 2 and 2 give "a list of 2 numbers", while 2 and 3 give "a
      // list of 2 to 3 numbers".
      return "a list of " + std::to_string(key.least) +
             (key.least == key.most ? "" : " to " + std::to_string(key.most)) + " numbers";
    case KeyType::Colours:
      return "a list of " + std::to_string(key.least) + " to " + std::to_string(key.most) +
             " colours";
    case KeyType::List: return "a list";
    case KeyType::Table: return "an object";
    case KeyType::Picture: return "a picture path or null";
    case KeyType::Sound: return "a sound path";
    case KeyType::Part: return "a part";
    case KeyType::Argument: return "a text, a number or true or false";
  }
  return "";
}

// Tells whether a JSON value can be kept in the type its kind stands for, a float or a
// non-negative int, before anything converts it. Anything that is not a JSON number is simply
// refused, so callers need not test the type first.
bool numberFits(const json& number, NumberKind kind) {
  // This must come before the conversion below, because `get<double>()` throws on a text, a list
  // or an object.
  if (!number.is_number()) return false;
  double value = number.get<double>();
  switch (kind) {
    // The comparison is made in double, where a value too large for a float is still finite: 1e39
    // is refused here instead of overflowing later. Only the magnitude is tested; digits beyond a
    // float's precision are no reason to refuse.
    case NumberKind::Real: return std::abs(value) <= std::numeric_limits<float>::max();
    case NumberKind::Count:
      // Written as 300 or 300.0 a count passes, as the test is on the value and not the notation.
      // 2.5 fails because its floor is 2, -1 fails the lower bound, and 2147483648 is one too many
      // for a 32-bit int. A double holds every such int exactly, so the comparison with the limit
      // does not round.
      return value >= 0 && value <= std::numeric_limits<int>::max() && std::floor(value) == value;
  }
  return false;
}

// The wording that goes with `numberFits`; a change to one kind's limits there has to be repeated
// here. The float limit is given rounded, as 3.4e38, while the count's limit is taken from the int
// type itself.
std::string describeRange(NumberKind kind) {
  switch (kind) {
    case NumberKind::Real: return "a number from -3.4e38 to 3.4e38";
    case NumberKind::Count:
      return "a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max());
  }
  return "";
}

// Builds the whole guide as one Markdown string and returns it; no file is written here. The
// result depends on nothing but the fixed text and the table, so two calls give the same text,
// which is what makes comparing it with a stored copy possible.
std::string sceneFileGuide() {
  // The 64 and 160 in this text are typed out and repeat `maxObjectLevels` and `maxValueDepth` of
  // scene_json.h, so changing a limit there means changing the sentence here. The rule for numbers
  // likewise restates `numberFits`.
  std::string guide =
      "# Scene files\n\n"
      "Written from the table in `src/engine/scene_keys.cpp`, which the checker and the builder "
      "read; a test fails when this file differs from it. To write it again, run "
      "`GASLAWS_WRITE_GUIDE=1 build/debug/tests/gaslaws_tests "
      "--gtest_filter='SceneFileGuide.*'`.\n\n"
      "A scene file is `scenes/NAME.json`; its objects are built in file order, depth first. A "
      "key the table does not list is refused, and so is a value of another type, a key given "
      "twice in one object, and a number that does not fit what it is kept in (a float for a "
      "number, unless the key says otherwise). Objects nest at most 64 levels deep, prefabs "
      "placed in each other too, and lists and objects at most 160 levels within one file. "
      "Every refusal names the file, the object path and the problem.\n";
  // One section per form, in table order. The blank lines around the heading and the meaning
  // matter: without the one before the table, Markdown would run it into the paragraph.
  for (const SceneForm& form : sceneForms()) {
    guide += "\n## " + form.name + "\n\n" + form.meaning + "\n\n";
    // The four columns here must match the four cells that each row below puts together.
    guide += "| key | type | default | meaning |\n|---|---|---|---|\n";
    for (const SceneKey& k : form.keys) {
      // A real default is printed as JSON in code marks, so a text keeps its quotes: "sans"
      // appears with them, an empty text as a pair of quotes, an empty list as []. A null fallback
      // prints the plain note instead, such as required or none. As `dump` keeps integers and
      // floats apart, changing a default from 1 to 1.0 alters the guide too.
      std::string fallback = k.fallback.is_null() ? k.defaultNote : code(k.fallback.dump());
      // Meanings go into the cell as they are, so one that held a vertical bar or a line break
      // would split the row.
      guide += "| " + code(k.name) + " | " + describeType(k) + " | " + fallback + " | " +
               k.meaning + " |\n";
    }
  }
  return guide;
}

}  // namespace engine
