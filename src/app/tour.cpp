/*
 * Plays a fixed walk through a scene by stepping the world's frames itself, working objects it
 * looks up by name and saving pictures through one camera. run() sets the order: each page is
 * typed out, photographed, and only then acted on. typePage cannot return a failure, so it leaves
 * one in problem_, which run() checks after the page along with any interrupt.
 */
#include "app/tour.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "app/interrupt.h"
#include "app/output.h"
#include "backend/backend.h"
#include "engine/printable.h"
#include "platform/format.h"

namespace {

constexpr float frameSeconds = 1.0f / 60;

class Tour {
 public:
  // Pacing depends on standard output being a terminal; into a pipe or file the frames run without
  // sleeping.
  Tour(engine::World& world, const engine::ResourceStore& resources, std::filesystem::path folder)
      : world_(world), canvas_(resources), folder_(std::move(folder)), paced_(isatty(1)) {}

  int run() {
    if (canvas_.problem()) return fail(*canvas_.problem());
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
      return fail("cannot make the folder " + engine::printable(folder_.string()) + ": " +
                  error.message());
    if (auto problem = world_.replaceScene("Syringe Selected")) return fail(*problem);
    std::cout << "Touring the syringe lesson; screenshots go into " << folder_.string() << "/\n";

    for (int page = 1; page <= 13; ++page) {
      typePage(page);
      if (int signal = interruptSignal()) return stopped(signal);
      if (problem_) return fail("cannot write to standard output: " + *problem_);
      if (!shoot(page, "page")) return 1;
      // The slider moves after this page's picture, so the move first shows in page 5's.
      if (page == 4) slide(2);
      if (page == 8) slide(3);
      // Page 13 is left by "Yes Button" instead.
      if (page < 13) tap("Next Button");
    }
    tap("Yes Button");
    frames(2);
    tap("Set Initial");
    slide(1);
    tap("Get Final");
    // 200 frames are about 3.3 seconds of the world's time, run without sleeping.
    frames(200);
    std::cout << "\nFree experiment mode: the slider moved from 3 to 1, then Get Final.\n";
    for (const char* line : {"Line 1", "Line 2", "Line 3", "Line 4"})
      std::cout << line << ":\n" << text(line) << "\n";
    if (!shoot(14, "free-mode")) return 1;
    std::cout << "\nSaved " << shots_ << " screenshots in " << folder_.string() << "/\n";
    if (auto problem = flushed(std::cout))
      return fail("cannot write to standard output: " + *problem);
    return 0;
  }

 private:
  int fail(const std::string& message) {
    std::cerr << "gaslaws: " << message << "\n";
    return 1;
  }

  int stopped(int signal) {
    std::cout << "\nInterrupted after " << shots_ << " screenshots in " << folder_.string()
              << "/\n";
    flushed(std::cout);
    return interruptedStatus(signal);
  }

  std::string text(const std::string& name) {
    engine::Object* object = world_.lookup(name);
    // A missing object, or one without a text part, reads as empty text.
    return object && object->textPart() ? object->textPart()->value : "";
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) world_.frame(frameSeconds);
  }

  // Runs frames until the page has been typed, printing each character as it appears.
  void typePage(int page) {
    std::cout << "\nPage " << page << ":\n";
    std::size_t shown = 0;
    // The limit, about 33 seconds of frame time, ends a page whose text or button never settles.
    for (int frame = 0; frame < 2000 && !interruptSignal(); ++frame) {
      world_.frame(frameSeconds);
      // Counting code points rather than bytes keeps a character of several bytes whole. With 3
      // shown and 5 typed, the loop below prints those at 3 and 4.
      std::u32string typed = platform::decodeUtf8(text("Text"));
      std::string fresh;
      for (; shown < typed.size(); ++shown) platform::appendUtf8(fresh, typed[shown]);
      std::cout << fresh;
      // Keeps the first failure; later frames do not overwrite it.
      if (!problem_) problem_ = flushed(std::cout);
      if (paced_) std::this_thread::sleep_for(std::chrono::microseconds(16667));
      engine::Object* next = world_.lookup("Next Button");
      bool waiting = next && next->buttonPart()->interactable();
      // The page is over on a frame that adds no text while the button can be pressed or is
      // absent. The first frame never ends it.
      if ((waiting || !next) && frame > 0 && fresh.empty()) break;
    }
    std::cout << "\n";
  }

  bool shoot(int number, const std::string& what) {
    char name[64];
    // Two digits keep the names in order: page 4 gives 04-page.png, ahead of 14-free-mode.png.
    std::snprintf(name, sizeof name, "%02d-%s.png", number, what.c_str());
    if (auto problem = canvas_.save(world_, folder_ / name)) {
      // The message is printed here, so run() only returns 1.
      fail(*problem);
      return false;
    }
    ++shots_;
    return true;
  }

  void tap(const std::string& name) {
    // With no such object nothing is tapped, but the frame still runs.
    if (engine::Object* object = world_.lookup(name)) world_.tap(*object);
    frames(1);
  }

  void slide(float value) {
    if (engine::Object* slider = world_.lookup("Slider")) world_.slide(*slider, value);
    frames(1);
  }

  engine::World& world_;
  backend::Camera canvas_;
  std::filesystem::path folder_;
  bool paced_;
  int shots_ = 0;
  std::optional<std::string> problem_;  // why standard output could not be written
};

}  // namespace

int runTour(engine::World& world, engine::ResourceStore& resources, const std::string& folder) {
  return Tour(world, resources, folder).run();
}
