/*
 * Tests that pictures can be rasterised before a frame needs them and still come out as if made on
 * demand. Scene previews give draw commands, the commands become PictureRequests, and Pictures
 * turns these into textures, either ahead of time or when raster asks. The tests compare pixels
 * and covers, follow how long unused textures are kept, and check that previews leave the live
 * world alone. SceneManagement::scenename is shared by the whole process, so the tests that set it
 * clear it at their end.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/report.h"
#include "backend/pictures.h"
#include "backend/text_renderer.h"
#include "engine/drawing.h"
#include "engine/scene_preview.h"
#include "harness.h"
#include "shell/scene_management.h"

namespace {

using backend::PictureRequest;
using backend::Pictures;
using backend::Raster;

// A software renderer whose textures can be read back, pixel for pixel.
class Target {
 public:
  Target() {
    // The renderer draws into this surface in memory, so no window is needed.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~Target() {
    // The renderer goes first because it draws into the surface.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // A copy would destroy the same renderer and surface a second time.
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

  // The texture's pixels, copied unblended onto a target of its size.
  std::vector<std::uint32_t> pixels(const Raster& raster) {
    // SDL reads pixels back from the current render target, not from a texture, so the picture is
    // first copied onto a target texture.
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, raster.width, raster.height);
    std::vector<std::uint32_t> read(static_cast<std::size_t>(raster.width) * raster.height);
    SDL_SetRenderTarget(renderer_, target);
    // Without blending, the copy carries colour and alpha over unchanged. The mode stays set on
    // the raster's texture afterwards.
    SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, raster.texture, nullptr, nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(),
                         raster.width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    return read;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Keeps the order and the repeats of the commands, and drops those that are not pictures.
std::vector<PictureRequest> requestsOf(const std::vector<engine::DrawCommand>& commands) {
  std::vector<PictureRequest> requests;
  for (const engine::DrawCommand& command : commands)
    if (const auto* picture = std::get_if<engine::DrawPicture>(&command))
      requests.push_back(PictureRequest::of(*picture));
  return requests;
}

// As a set, two frames can be compared by which pictures they need, however often or in whatever
// order they draw them.
std::set<PictureRequest> requestSet(const std::vector<engine::DrawCommand>& commands) {
  auto requests = requestsOf(commands);
  return {requests.begin(), requests.end()};
}

class PicturePreparation : public ::testing::Test {
 protected:
  // The first frame's commands of scenes that between them draw every kind of picture: whole
  // and sliced files, plain and disabled, and SVG text the engine generates.
  std::vector<engine::DrawCommand> firstFrames() {
    std::vector<engine::DrawCommand> commands;
    for (const char* scene : {"Syringe Selected", "Ball Selected", "Main Menu"}) {
      auto preview = engine::previewScene(app.world(), scene, text, 1920, 1080);
      EXPECT_FALSE(preview.empty()) << scene;
      commands.insert(commands.end(), preview.begin(), preview.end());
    }
    return commands;
  }

  // Lets pictures age without waiting: their age counts in calls of endFrame, not in real time.
  void endFrames(Pictures& pictures, int frames) {
    for (int i = 0; i < frames; ++i) pictures.endFrame();
  }

  // The order of these members matters: text is built on target's renderer and resources refers
  // into app's session, so both owners must be constructed before and destroyed after them.
  AppHarness app{"Main Menu"};
  Target target;
  backend::TextRenderer text{target.renderer()};
  engine::ResourceStore& resources = app.session().resources();
};

TEST_F(PicturePreparation, APreparedPictureHasThePixelsOfOneMadeWhenAskedFor) {
  auto commands = firstFrames();
  auto requests = requestsOf(commands);
  int sliced = 0, disabled = 0, drawn = 0;
  for (const PictureRequest& request : requests) {
    sliced += request.border > 0;
    disabled += request.look == engine::Look::Disabled;
    drawn += !request.svg.empty();
  }
  // Without these guards the comparison below could pass without having met a sliced, disabled or
  // generated picture.
  ASSERT_GT(sliced, 0);
  ASSERT_GT(disabled, 0);
  ASSERT_GT(drawn, 0);

  // Nothing is prepared here, so each raster call makes its picture on demand and serves as the
  // reference.
  Pictures synchronous(target.renderer(), resources);
  const std::vector<std::pair<std::string, std::function<void(Pictures&)>>> ways{
      {"prepared now", [&](Pictures& p) { p.prepareNow(commands); }},
      // Asked for while the workers are busy with them: some are taken back, some awaited.
      {"asked for at once", [&](Pictures& p) { p.prepare(commands); }},
      {"taken a little each frame",
       [&](Pictures& p) {
         // takeReady returns a number above zero while work is left, so the loop ends once all
         // pictures are in. The sleep leaves the workers time between calls.
         p.prepare(commands);
         while (p.takeReady(std::chrono::microseconds(500)) > 0)
           std::this_thread::sleep_for(std::chrono::milliseconds(1));
       }},
  };
  for (const auto& [way, prepare] : ways) {
    SCOPED_TRACE(way);
    Pictures prepared(target.renderer(), resources, 4);
    prepare(prepared);
    for (const PictureRequest& request : requests) {
      SCOPED_TRACE(request.path.empty() ? request.svg.substr(0, 60) : request.path);
      const Raster* made = synchronous.raster(request);
      // Asked before raster, which would make a picture that is not there. When asked for at once,
      // what is held depends on how far the workers have got, so nothing is expected.
      if (way != "asked for at once") {
        EXPECT_EQ(prepared.holds(request), made != nullptr);
      }
      const Raster* ready = prepared.raster(request);
      // A picture that cannot be made must fail in both ways; then there is nothing more to
      // compare.
      ASSERT_EQ(ready != nullptr, made != nullptr);
      if (!made) continue;
      EXPECT_EQ(ready->width, made->width);
      EXPECT_EQ(ready->height, made->height);
      EXPECT_EQ(ready->opaque, made->opaque);
      EXPECT_EQ(ready->cover, made->cover);
      EXPECT_TRUE(target.pixels(*ready) == target.pixels(*made));
    }
  }
}

// What a picture claims to cover hides what is under it: all of its pixels there are opaque.
// Panels and buttons, opaque but for their rounded corners, cover most of themselves.
TEST_F(PicturePreparation, APicturesCoverIsOpaque) {
  Pictures pictures(target.renderer(), resources);
  int mostlyCovered = 0;
  for (const PictureRequest& request : requestsOf(firstFrames())) {
    SCOPED_TRACE(request.path.empty() ? request.svg.substr(0, 60) : request.path);
    const Raster* made = pictures.raster(request);
    if (!made) continue;
    const engine::PixelRect& cover = made->cover;
    if (made->opaque) {
      // A fully opaque picture must claim its whole area, not just a part.
      EXPECT_EQ(cover, (engine::PixelRect{0, 0, made->width, made->height}));
    }
    if (cover.w <= 0 || cover.h <= 0) continue;
    // This must stop the test, because the loop below uses the cover to index the pixels and would
    // read outside them.
    ASSERT_TRUE(cover.x >= 0 && cover.y >= 0 && cover.x + cover.w <= made->width &&
                cover.y + cover.h <= made->height);
    std::vector<std::uint32_t> pixels = target.pixels(*made);
    // In ARGB8888 the alpha is the top byte, so shifting by 24 leaves it alone, and 255 is opaque.
    for (int y = cover.y; y < cover.y + cover.h; ++y)
      for (int x = cover.x; x < cover.x + cover.w; ++x)
        ASSERT_EQ(pixels[static_cast<std::size_t>(y * made->width + x)] >> 24, 255u)
            << x << "," << y;
    // Counts pictures with some transparency whose cover is still over three quarters of the area:
    // at 100 by 40, more than 3000 of the 4000 pixels.
    mostlyCovered += !made->opaque && cover.w * cover.h > made->width * made->height * 3 / 4;
  }
  // Covers that were all empty would pass the loop, so at least one large one is required.
  EXPECT_GT(mostlyCovered, 0);
}

TEST_F(PicturePreparation, AnUnusedPreparedPictureWaitsLongerForItsFrameThanAnUnusedOne) {
  auto requests = requestsOf(engine::previewScene(app.world(), "Main Menu", text, 1920, 1080));
  ASSERT_FALSE(requests.empty());
  // Rebuilds a draw command from the request, field by field, so that preparing the command and
  // asking for the request concern the same picture.
  engine::DrawPicture command;
  command.path = requests.front().path;
  command.svg = requests.front().svg;
  command.to = {0, 0, requests.front().width, requests.front().height};
  command.border = requests.front().border;
  command.unit = requests.front().unit;
  command.look = requests.front().look;
  const std::vector<engine::DrawCommand> commands{command};
  const PictureRequest& request = requests.front();

  Pictures pictures(target.renderer(), resources, 2);
  pictures.raster(request);
  endFrames(pictures, 300);
  EXPECT_FALSE(pictures.holds(request)) << "unused for 5 s, a picture goes";

  pictures.prepareNow(commands);
  endFrames(pictures, 300);
  EXPECT_TRUE(pictures.holds(request)) << "a prepared one waits out a loading scene";
  // Together with the 300 frames before, this makes 700, so a prepared picture's limit must lie
  // between 300 and 700 unused frames.
  endFrames(pictures, 400);
  EXPECT_FALSE(pictures.holds(request)) << "but not for ever";

  // A texture that is still there when it is prepared again waits as long.
  pictures.raster(request);
  // By the check below the texture has been unused for 120 + 300 = 420 frames. An ordinary one is
  // gone after 300, so it survives only if preparing it again renews its wait.
  endFrames(pictures, 120);
  pictures.prepare(commands);
  EXPECT_EQ(pictures.takeReady(std::chrono::microseconds(0)), 0u) << "nothing to rasterise";
  endFrames(pictures, 300);
  EXPECT_TRUE(pictures.holds(request));
  // Lets the texture expire, so that the guess below starts from nothing.
  endFrames(pictures, 400);

  // One prepared on a guess goes soon when it is not asked for, and stays as long as any once it
  // is.
  pictures.prepare(commands, true);
  // Even with no time allowed, takeReady has to make progress, or this loop would not end.
  while (pictures.takeReady(std::chrono::microseconds(0)) > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(pictures.holds(request));
  endFrames(pictures, 120);
  EXPECT_FALSE(pictures.holds(request)) << "a guess that was not asked for";
  pictures.prepare(commands, true);
  while (pictures.takeReady(std::chrono::microseconds(0)) > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Asking for it once turns the guess into an ordinary picture: the same 120 frames that removed
  // the unused guess no longer do.
  pictures.raster(request);
  endFrames(pictures, 120);
  EXPECT_TRUE(pictures.holds(request)) << "a guess that was asked for";
  endFrames(pictures, 400);

  // One on standby stays unused while its scene lasts, whether it was a texture already, still
  // being rasterised, or new; once released it goes as any other.
  for (int already : {0, 1, 2}) {
    // Case 1 starts with a finished texture, case 2 with one that may still be in the workers'
    // hands, and case 0 with neither.
    if (already == 1) pictures.raster(request);
    if (already == 2) pictures.prepare(commands);
    pictures.prepareStandby(commands);
    // No new commands are given, so this can only bring in what is already queued.
    pictures.prepareNow({});
    // Far beyond the 700 frames that outlast a prepared picture, so only standby can keep it.
    endFrames(pictures, 3000);
    EXPECT_TRUE(pictures.holds(request)) << "on standby, " << already;
    pictures.releaseStandby();
    // The 3000 frames on standby must not count as age: the picture survives 120 frames after its
    // release and is gone after 520.
    endFrames(pictures, 120);
    EXPECT_TRUE(pictures.holds(request)) << "released, it is kept a while, " << already;
    endFrames(pictures, 400);
    EXPECT_FALSE(pictures.holds(request)) << "released, " << already;
  }
}

TEST_F(PicturePreparation, APictureFileThatCannotBeReadIsReportedOnceAndDrawsNothing) {
  // The process number keeps test processes running at the same time out of each other's folder.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gaslaws-prepare-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Art");
  std::ofstream(folder / "Art" / "Broken.svg") << "not a picture";
  engine::ResourceStore broken(folder);
  std::vector<engine::DrawCommand> commands;
  // Three sizes make three different requests for one file, so a report made once per request
  // would show up three times.
  for (int size : {10, 20, 30}) {
    engine::DrawPicture command;
    command.path = "Art/Broken";
    command.to = {0, 0, size, size};
    commands.push_back(command);
  }
  Pictures pictures(target.renderer(), broken, 2);
  // Capturing starts before the preparation, since either that or the later raster calls could
  // report the file.
  testing::internal::CaptureStderr();
  pictures.prepareNow(commands);
  for (const PictureRequest& request : requestsOf(commands))
    EXPECT_EQ(pictures.raster(request), nullptr);
  std::string said = testing::internal::GetCapturedStderr();
  std::filesystem::remove_all(folder);
  // The first and last places are the same when the message appears once, but also when it is
  // absent. The next line makes sure that the file was named.
  EXPECT_EQ(said.find("cannot draw the picture"), said.rfind("cannot draw the picture")) << said;
  EXPECT_NE(said.find("Broken.svg"), std::string::npos) << said;
}

// Everything a live world shows to the outside, and everything that happens in it.
class Witness : public engine::Observer {
 public:
  void sceneLoaded(const std::string& name) override { seen.push_back("scene " + name); }
  void debugLog(const std::string& line) override { seen.push_back("log " + line); }
  void openUrl(const std::string& url) override { seen.push_back("url " + url); }
  void quit() override { seen.push_back("quit"); }
  void error(const std::string& text) override { seen.push_back("error " + text); }
  // Notes the name at once as text, so the list does not depend on the object afterwards.
  void objectGone(const engine::Object& object) override {
    seen.push_back("gone " + object.name());
  }
  void oneShot(const engine::AudioPart&, const platform::Clip& clip, float) override {
    seen.push_back("cue " + clip.path);
  }
  void started(const engine::AudioPart&) override { seen.push_back("started"); }
  void stopped(const engine::AudioPart&) override { seen.push_back("stopped"); }
  std::vector<std::string> seen;
};

TEST_F(PicturePreparation, PreviewingAnySceneLeavesTheLiveWorldAndTheAppAsTheyWere) {
  app.run("frames 30");
  engine::World& world = app.world();
  // A scene is left pending so that a preview which used up or replaced the name would change the
  // snapshot.
  SceneManagement::scenename = "Ball Selected";
  // Gathers the world's state and the counters beside it into one string, so that a single
  // comparison covers them all.
  auto snapshot = [&] {
    return stateOf(world, "").dump() + " requests " +
           std::to_string(app.session().ads().requests()) + " frame " +
           std::to_string(world.frameCount()) + " tasks " + std::to_string(world.taskCount()) +
           " pending " + SceneManagement::scenename;
  };
  std::string before = snapshot();
  Witness witness;
  world.addObserver(witness);
  testing::internal::CaptureStderr();
  for (const std::string& scene : app.session().catalog().names())
    EXPECT_FALSE(engine::previewScene(world, scene, text, 1280, 720).empty()) << scene;
  // An unknown scene gives no commands, and the capture also requires that it prints nothing.
  EXPECT_TRUE(engine::previewScene(world, "Nowhere", text, 1280, 720).empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The witness is a local and goes before the world does, so the world must let go of it first.
  world.removeObserver(witness);
  EXPECT_EQ(witness.seen, std::vector<std::string>{});
  EXPECT_EQ(snapshot(), before);
  // The hint about the next scene must not leak from a previewed world into the live one.
  EXPECT_EQ(world.takeScenePreparation(), std::nullopt);
  // The name outlives this test and would otherwise be pending for the next one.
  SceneManagement::scenename.clear();
}

// The loading scene names what it will open; the preview of that scene, taken while the loading
// scene shows, asks for the pictures of the frame drawn once the scene has been loaded: all of
// them but those that frame shares with the one before (objects kept across loads) and those
// that are gone by the next frame (an animation, a frame further on than the preview).
TEST(PicturePreparationOfTheNextScene, IsThePicturesOfTheFirstFrameThatTheLoadingSceneLeadsTo) {
  // Each pair is the pending name and the scene it leads to. An empty and an unknown name both end
  // at the main menu.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Syringe Selected", "Syringe Selected"},
      {"Pressure Cooker Selected", "Pressure Cooker Selected"},
      {"", "Main Menu"},
      {"Nowhere", "Main Menu"}};
  Target target;
  backend::TextRenderer text{target.renderer()};
  for (const auto& [pending, next] : cases) {
    SCOPED_TRACE(pending);
    AppHarness app{"Loading Scene", 1, "fail"};
    engine::World& world = app.world();
    SceneManagement::scenename = pending;
    // The hint is not there before the loading scene has run its first frame.
    EXPECT_EQ(world.takeScenePreparation(), std::nullopt);
    auto lines = app.run("frames 1");
    EXPECT_TRUE(events(lines, "log").empty()) << "the hint says nothing";
    ASSERT_EQ(world.takeScenePreparation(), next);
    EXPECT_EQ(world.takeScenePreparation(), std::nullopt) << "taken once";
    // Uses the same size as the frames drawn below, because a request includes the picture's width
    // and height and would not match at another size.
    auto preview = engine::previewScene(world, next, text, 1920, 1080);

    engine::Drawing drawing(text);
    std::set<PictureRequest> before;
    // Each round draws before it steps, so before ends up holding the last frame of the loading
    // scene. The limit of 600 ends the wait if the scene never changes, and the assertion after it
    // then fails.
    for (int frame = 0; frame < 600 && world.activeSceneName() == "Loading Scene"; ++frame) {
      before = requestSet(drawing.draw(world, nullptr, 1920, 1080));
      app.run("frames 1");
    }
    ASSERT_EQ(world.activeSceneName(), next);
    auto first = requestSet(drawing.draw(world, nullptr, 1920, 1080));
    app.run("frames 1");
    auto second = requestSet(drawing.draw(world, nullptr, 1920, 1080));
    auto prepared = requestSet(preview);
    std::size_t found = 0;
    for (const PictureRequest& request : first) {
      SCOPED_TRACE(request.path + " " + std::to_string(request.width) + "x" +
                   std::to_string(request.height));
      if (prepared.contains(request)) {
        ++found;
        continue;
      }
      // A picture that was not prepared is excused only if the loading scene's last frame already
      // had it or the second frame no longer does.
      EXPECT_TRUE(before.contains(request) || !second.contains(request));
    }
    // Keeps the excuses from carrying the test: of 20 pictures in the first frame, at least 16
    // must have been prepared.
    EXPECT_GT(found, first.size() * 3 / 4);
  }
  SceneManagement::scenename.clear();
}

}  // namespace
