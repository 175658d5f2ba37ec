#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/window.h"
#include "engine/layout.h"
#include "harness.h"
#include "syringe_walk.h"

namespace {

using namespace syringe_solution;

int pageOf(AppHarness& app) { return app.field("Lesson", "SyringeStoryLine", "dialoguepage"); }

// The syringe lesson in a real window of SDL's offscreen driver, worked with mouse events
// through SDL's event queue as a person's mouse would.
class SyringeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The software renderer straight into the window's memory: without a GPU, the OpenGL that
    // SDL would otherwise use for either is many times slower.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // Not 16:9, so that the canvas is scaled and letterboxed and the mouse must be mapped.
    auto opened = backend::Window::open(app.world(), resources, {1280, 800, true});
    if (auto* message = std::get_if<std::string>(&opened)) FAIL() << *message;
    window = std::move(std::get<std::unique_ptr<backend::Window>>(opened));
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(window->step(1.0f / 60));
  }

  // Runs frames until the page is typed: Next usable again, or hidden and the text still.
  void typeOut() {
    std::string before;
    for (int i = 0; i < 400; ++i) {
      frames(1);
      bool shown = app.visible("Next Button");
      if (shown && app.object("Next Button").buttonPart()->interactable()) return;
      if (!shown && app.text("Text") == before) return;
      before = app.text("Text");
    }
  }

  void mouse(Uint32 type, SDL_Point at) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.windowID = window->id();
      event.motion.state = SDL_BUTTON_LMASK;
      event.motion.x = at.x;
      event.motion.y = at.y;
    } else {
      event.button.windowID = window->id();
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = at.x;
      event.button.y = at.y;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  SDL_Point pointOf(const std::string& name) {
    return window->windowPoint(engine::rectOf(app.object(name)).centre());
  }

  void click(const std::string& name) {
    mouse(SDL_MOUSEBUTTONDOWN, pointOf(name));
    mouse(SDL_MOUSEBUTTONUP, pointOf(name));
    frames(1);
  }

  // Grabs the plunger and drags it, in small moves, to where the slider shows `value`.
  void drag(float value) {
    engine::Object& slider = app.object("Slider");
    const engine::SliderPart& part = *slider.sliderPart();
    engine::Rect track = engine::rectOf(slider);
    auto valueAt = [&](float x) {
      return part.minimum +
             (x - track.left) / (track.right - track.left) * (part.maximum - part.minimum);
    };
    SDL_Point from = window->windowPoint(engine::rectOf(app.object("Plunger")).centre());
    platform::Vector2 grabbed = window->canvasPoint(from.x, from.y);
    float offset = part.current - valueAt(grabbed.x);
    float x = track.left + (value - offset - part.minimum) / (part.maximum - part.minimum) *
                               (track.right - track.left);
    SDL_Point to = window->windowPoint({x, grabbed.y});
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int step = 1; step <= 4; ++step)
      mouse(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * step / 4, from.y});
    mouse(SDL_MOUSEBUTTONUP, to);
    frames(1);
    EXPECT_FLOAT_EQ(part.current, value) << "the pointer landed off the mark";
  }

  AppHarness app{"Syringe Selected"};
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  std::unique_ptr<backend::Window> window;
};

}  // namespace

TEST_F(SyringeWindow, MouseWalkTypesWhatTheDriverWalkTypes) {
  // The walk of the driver's tests, by the driver.
  AppHarness driven("Syringe Selected");
  std::vector<std::string> drivenPages = syringeWalk().pages(driven, 13);

  std::vector<std::string> pages;
  typeOut();
  while (pageOf(app) < 13) {
    pages.push_back(app.text("Text"));
    if (pageOf(app) == 4) drag(2);
    if (pageOf(app) == 8) drag(3);
    ASSERT_TRUE(app.visible("Next Button")) << "page " << pageOf(app);
    int page = pageOf(app);
    click("Next Button");
    ASSERT_EQ(pageOf(app), page + 1) << "the click on Next did not tap it";
    typeOut();
  }
  frames(200);  // the solution's last strokes
  pages.push_back(app.text("Text"));

  EXPECT_EQ(pages, drivenPages);
  EXPECT_EQ(app.text("Line 1"), line1);
  EXPECT_EQ(app.text("Line 2"), line2);
  EXPECT_EQ(app.text("Line 3"), line3);
  EXPECT_EQ(app.text("Line 4"), line4);
  for (const char* line : {"Line 1", "Line 2", "Line 3", "Line 4"})
    EXPECT_EQ(app.text(line), driven.text(line)) << line;
  EXPECT_LT(window->drawMilliseconds(), 50);
}

TEST_F(SyringeWindow, APressThatSlidesOffAButtonTapsNothing) {
  typeOut();
  mouse(SDL_MOUSEBUTTONDOWN, pointOf("Next Button"));
  frames(1);
  mouse(SDL_MOUSEMOTION, pointOf("Portrait"));
  mouse(SDL_MOUSEBUTTONUP, pointOf("Portrait"));
  frames(1);
  EXPECT_EQ(pageOf(app), 1);
  // Pressed on the picture and released on Next: no tap either.
  mouse(SDL_MOUSEBUTTONDOWN, pointOf("Portrait"));
  mouse(SDL_MOUSEBUTTONUP, pointOf("Next Button"));
  frames(1);
  EXPECT_EQ(pageOf(app), 1);
  click("Next Button");
  EXPECT_EQ(pageOf(app), 2);
}

TEST_F(SyringeWindow, TheSliderAnswersOnlyWhereTheLessonLetsIt) {
  typeOut();
  float before = app.object("Slider").sliderPart()->current;
  SDL_Point plunger = pointOf("Plunger");
  mouse(SDL_MOUSEBUTTONDOWN, plunger);
  mouse(SDL_MOUSEMOTION, {plunger.x - 100, plunger.y});
  mouse(SDL_MOUSEBUTTONUP, {plunger.x - 100, plunger.y});
  frames(1);
  EXPECT_EQ(app.object("Slider").sliderPart()->current, before) << "locked on page 1";
}

TEST_F(SyringeWindow, PlaysTheMusicAtTheChannelsVolumeAndTheCuesOverIt) {
  // The sound device opens once the first frame is on screen.
  EXPECT_EQ(window->sound(), nullptr);
  typeOut();
  const backend::SoundOutput* sound = window->sound();
  ASSERT_NE(sound, nullptr);
  const engine::AudioPart& music = *app.object("BGM").audioPart();
  int channel = sound->mixerChannel(music);
  ASSERT_GE(channel, 0) << "the background music plays";
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
  int sounding = Mix_Playing(-1);
  click("Next Button");
  EXPECT_EQ(Mix_Playing(-1), sounding + 1) << "the button cue sounds over the music";
  app.object("Music Toggle").togglePart()->on = false;
  frames(1);
  EXPECT_EQ(Mix_Volume(channel, -1), 0) << "the music switch silences the music";
}
